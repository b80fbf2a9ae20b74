// Physics queries and the fixed step on a battle-sized scene: 2,000 colliders and 1,000 moving bodies.
// Every case also runs as a brute-force scan over the same scene; the ratios print at the end.
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Engine::Physics;

namespace {

constexpr int StaticColliders = 2000;
constexpr int MovingBodies = 1000;
constexpr float HalfArea = 100.0f;

struct Scene {
    PhysicsWorld World;
    std::vector<BodyId> Kinematic;
    std::vector<glm::vec3> Centers;
    int Frame = 0;

    explicit Scene(Broadphase broadphase)
    {
        Engine::Core::Random random(42);
        World.SetBroadphase(broadphase);
        for (int i = 0; i < StaticColliders; ++i) {
            ColliderDesc desc;
            const glm::vec3 p{random.Range(-HalfArea, HalfArea), 0.0f, random.Range(-HalfArea, HalfArea)};
            const int kind = i % 3;
            desc.Geometry = kind == 0   ? Shape::Sphere(random.Range(0.3f, 1.0f))
                            : kind == 1 ? Shape::Box({random.Range(0.5f, 2.0f), 2.0f, random.Range(0.5f, 2.0f)})
                                        : Shape::Capsule(0.4f, 2.0f);
            desc.Placement.Position = p;
            desc.Placement.Rotation = Engine::Core::MathUtil::Euler(0.0f, random.Range(0.0f, 360.0f), 0.0f);
            desc.IsTrigger = i % 4 == 0;
            desc.Layer = i % 2;
            World.AddCollider(desc);
        }
        for (int i = 0; i < MovingBodies; ++i) {
            const glm::vec3 p{random.Range(-HalfArea, HalfArea), 0.0f, random.Range(-HalfArea, HalfArea)};
            const bool kinematic = i % 2 == 0;
            BodyDesc body;
            body.Type = kinematic ? BodyType::Kinematic : BodyType::Velocity;
            body.Position = p;
            body.Velocity = kinematic ? glm::vec3{0.0f} : glm::vec3{random.Range(-5.0f, 5.0f), 0.0f, random.Range(-5.0f, 5.0f)};
            const BodyId id = World.AddBody(body);
            ColliderDesc desc;
            desc.Geometry = Shape::Sphere(0.5f);
            desc.Placement.Position = p;
            desc.IsTrigger = i % 5 == 0;
            desc.Layer = 2;
            World.Attach(World.AddCollider(desc), id);
            if (kinematic) {
                Kinematic.push_back(id);
                Centers.push_back(p);
            }
        }
        World.Step(0.02f);
    }

    void Step()
    {
        ++Frame;
        const float angle = static_cast<float>(Frame) * 0.05f;
        for (std::size_t i = 0; i < Kinematic.size(); ++i) {
            const float phase = angle + static_cast<float>(i);
            World.MovePosition(Kinematic[i], Centers[i] + glm::vec3{std::cos(phase) * 3.0f, 0.0f, std::sin(phase) * 3.0f});
        }
        World.Step(0.02f);
    }
};

Scene& SceneFor(Broadphase broadphase)
{
    static std::unique_ptr<Scene> grid;
    static std::unique_ptr<Scene> brute;
    auto& slot = broadphase == Broadphase::Grid ? grid : brute;
    if (!slot) {
        slot = std::make_unique<Scene>(broadphase);
    }
    return *slot;
}

void RayCasts(benchmark::State& state, Broadphase broadphase)
{
    Scene& scene = SceneFor(broadphase);
    Engine::Core::Random random(3);
    RaycastHit hit;
    std::size_t hits = 0;
    for (auto _ : state) {
        const glm::vec3 origin{random.Range(-HalfArea, HalfArea), 0.5f, random.Range(-HalfArea, HalfArea)};
        const glm::vec3 direction{random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)};
        hits += scene.World.Raycast(origin, direction, hit, 30.0f) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}

void SphereOverlaps(benchmark::State& state, Broadphase broadphase)
{
    Scene& scene = SceneFor(broadphase);
    Engine::Core::Random random(5);
    std::vector<ColliderId> found;
    found.reserve(256);
    for (auto _ : state) {
        const glm::vec3 center{random.Range(-HalfArea, HalfArea), 0.0f, random.Range(-HalfArea, HalfArea)};
        benchmark::DoNotOptimize(scene.World.OverlapSphere(center, 6.0f, found));
    }
}

void FixedStep(benchmark::State& state, Broadphase broadphase)
{
    Scene& scene = SceneFor(broadphase);
    std::size_t events = 0;
    for (auto _ : state) {
        scene.Step();
        events += scene.World.TriggerEvents().size();
    }
    state.counters["events/step"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(RayCasts, Grid, Broadphase::Grid);
BENCHMARK_CAPTURE(RayCasts, BruteForce, Broadphase::BruteForce);
BENCHMARK_CAPTURE(SphereOverlaps, Grid, Broadphase::Grid);
BENCHMARK_CAPTURE(SphereOverlaps, BruteForce, Broadphase::BruteForce);
BENCHMARK_CAPTURE(FixedStep, Grid, Broadphase::Grid)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FixedStep, BruteForce, Broadphase::BruteForce)->Unit(benchmark::kMillisecond);

// Keeps each case's time per iteration so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                Times[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nbrute force / grid (%d colliders, %d moving bodies):\n", StaticColliders, MovingBodies);
    for (const char* name : {"RayCasts", "SphereOverlaps", "FixedStep"}) {
        const auto grid = reporter.Times.find(std::string(name) + "/Grid");
        const auto brute = reporter.Times.find(std::string(name) + "/BruteForce");
        if (grid != reporter.Times.end() && brute != reporter.Times.end() && grid->second > 0.0) {
            const double ratio = brute->second / grid->second;
            std::printf("  %-15s %8.1fx%s\n", name, ratio,
                        std::string(name) == "FixedStep" ? (ratio >= 5.0 ? "  (budget 5x: met)" : "  (budget 5x: MISSED)") : "");
        }
    }
    benchmark::Shutdown();
    return 0;
}
