// The scene graph's transforms: world position reads and writes at depths 2, 4 and 8, and the view sync
// of 1,000 entities whose views sit at depth 2 (what a battle frame does for every enemy). Each figure is
// the median of five repetitions; the view sync also counts its heap allocations. Exits non-zero when a
// figure is over its budget (CPU time: a loaded machine stalls the wall clock, not the work).

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/PositionViewSyncSystem.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;
using Engine::Scene::Transform;

// A chain of `depth` ancestors above the returned leaf, each turned, scaled and offset a little.
Transform& Chain(int depth)
{
    Transform* parent = nullptr;
    for (int i = 0; i <= depth; ++i) {
        auto& object = GameObject::Create("Link", parent);
        Transform& t = object.GetTransform();
        t.SetLocalPosition({1.0f, 0.5f * static_cast<float>(i), -2.0f});
        t.SetLocalEulerAngles({0.0f, 10.0f * static_cast<float>(i), 5.0f});
        t.SetLocalScale(glm::vec3(i % 2 == 0 ? 1.0f : 1.25f));
        parent = &t;
    }
    return *parent;
}

void BM_ReadPosition(benchmark::State& state)
{
    SceneManager::Reset();
    Transform& leaf = Chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf.Position());
    }
    SceneManager::Reset();
}

void BM_ReadRotation(benchmark::State& state)
{
    SceneManager::Reset();
    Transform& leaf = Chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf.Rotation());
    }
    SceneManager::Reset();
}

void BM_WritePosition(benchmark::State& state)
{
    SceneManager::Reset();
    Transform& leaf = Chain(static_cast<int>(state.range(0)));
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 100.0f ? 0.0f : x + 1.0f;
        leaf.SetPosition({x, 1.0f, 2.0f});
        benchmark::ClobberMemory();
    }
    SceneManager::Reset();
}

// The game's own view sync system over 1,000 entities: entity root, a body, the view at depth 2.
void BM_ViewSync(benchmark::State& state)
{
    SceneManager::Reset();
    const auto count = static_cast<int>(state.range(0));
    auto world = Engine::Ecs::World::Create();
    Engine::Ecs::SystemGroup group(world);
    group.Add<Orv::Ecs::PositionViewSyncSystem>();
    group.Init();
    auto& positions = world->GetStore<Orv::Ecs::PositionComponent>();
    auto& views = world->GetStore<Orv::Ecs::ViewComponent>();
    std::vector<int> entities;
    for (int i = 0; i < count; ++i) {
        auto& root = GameObject::Create("Enemy");
        root.GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        auto& body = GameObject::Create("Body", &root.GetTransform());
        body.GetTransform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        auto& view = GameObject::Create("View", &body.GetTransform());
        const int e = world->NewEntity();
        positions.Add(e).Position = {static_cast<float>(i), 0.0f, 1.0f};
        views.Add(e).View.Reset(&view.AddComponent<Orv::Ecs::EntityReference>());
        entities.push_back(e);
    }
    group.Run();
    float step = 0.0f;
    const long long before = AllocationCount();
    for (auto _ : state) {
        step = step > 1.0f ? 0.0f : step + 0.01f;
        for (const int e : entities) {
            positions.Get(e).Position.z = step;
        }
        group.Run();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                            static_cast<double>(state.iterations()));
    group.Destroy();
    SceneManager::Reset();
}

BENCHMARK(BM_ReadPosition)->Arg(2)->Arg(4)->Arg(8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadRotation)->Arg(2)->Arg(8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_WritePosition)->Arg(2)->Arg(4)->Arg(8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewSync)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::Reporter reporter;
    if (!Bench::RunSelected(argc, argv, reporter)) {
        return 1;
    }
    Bench::Budgets check;
    // `scale` turns seconds into the figure's unit; a case the filter left out is not checked.
    const auto atMost = [&](const char* what, const std::string& name, const char* counter, double scale,
                            double budget, const char* unit) {
        if (const Bench::Figures* run = reporter.Median(name)) {
            check.AtMost(what, counter != nullptr ? run->Counter(counter) : run->CpuSeconds * scale, budget, unit);
        }
    };
    std::printf("\nMedians of five repetitions, CPU time:\n");
    atMost("clean world position read, depth 8", "BM_ReadPosition/8", nullptr, 1e9, 5.0, "ns");
    atMost("view sync of 1,000 entities, depth 2", "BM_ViewSync/1000", nullptr, 1e6, 20.0, "us");
    atMost("heap allocations, view sync frame", "BM_ViewSync/1000", "allocs_per_frame", 1.0, 0.0, "");
    return check.ExitCode();
}
