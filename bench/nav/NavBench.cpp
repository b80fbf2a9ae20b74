// Navigation figures: A* on a 200 x 200 grid with obstacles beside the same searches with a zero heuristic
// (a plain cheapest-first search), one step of 1,000 agents walking their road graphs with avoidance, its
// heap allocations counted, and one step of 1,000 agents packed tight, warm and out of the caches (figures, no
// budget). Budgets on the medians (CPU time) of five repetitions; exits non-zero over budget: A* at least 3x
// faster than the zero heuristic, a step at most 0.2 ms and no allocation in it.

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/core/Random.h"
#include "engine/nav/AvoidanceController.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGraphBuilder.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/PathFinder.h"
#include "engine/nav/PathSearcher.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Engine::Nav;

namespace {

constexpr int GridCells = 200;
constexpr int Queries = 64;
constexpr int Obstacles = 160;
constexpr float MinQueryCells = 50.0f;
constexpr int Agents = 1000;
constexpr int Roads = 10;
constexpr int SectionsPerRoad = 3;
constexpr float SectionLength = 100.0f;
constexpr int NodesPerSection = 50;
constexpr float StepSeconds = 1.0f / 60.0f;

struct GridScene {
    NavGraphs Graphs;
    std::vector<std::pair<glm::vec3, glm::vec3>> Pairs;
};

// Random walls (10 to 40 cells long) and boxes over the grid; query ends at least 50 cells apart and
// joined by a full path.
const GridScene& Grid()
{
    static const GridScene scene = [] {
        Engine::Core::Random random(7);
        std::vector<std::uint8_t> blocked(GridCells * GridCells, 0);
        for (int i = 0; i < Obstacles; ++i) {
            const int x = random.Range(0, GridCells);
            const int z = random.Range(0, GridCells);
            const bool wall = i % 2 == 0;
            const int w = wall ? (i % 4 == 0 ? random.Range(10, 40) : 1) : random.Range(2, 8);
            const int d = wall ? (i % 4 == 0 ? 1 : random.Range(10, 40)) : random.Range(2, 8);
            for (int zz = z; zz < std::min(GridCells, z + d); ++zz) {
                for (int xx = x; xx < std::min(GridCells, x + w); ++xx) {
                    blocked[static_cast<std::size_t>(zz * GridCells + xx)] = 1;
                }
            }
        }
        NavGraphBuilder builder("Bench");
        const float half = GridCells * 0.5f;
        builder.SetGrid(GridGraphSettings{{half, 1.0f, half}, {GridCells, 2.0f, GridCells}, 1.0f},
                        [&blocked](const glm::vec3& center, const glm::vec3&) {
                            const int x = static_cast<int>(center.x);
                            const int z = static_cast<int>(center.z);
                            return blocked[static_cast<std::size_t>(z * GridCells + x)] != 0;
                        });
        GridScene built{builder.Build(), {}};
        PathFinder finder;
        std::vector<int> nodes;
        const GraphMask mask = GraphMask::Of(NavGraphs::GridGraph);
        while (built.Pairs.size() < Queries) {
            const glm::vec3 a{random.Range(0.0f, static_cast<float>(GridCells)), 0.0f, random.Range(0.0f, static_cast<float>(GridCells))};
            const glm::vec3 b{random.Range(0.0f, static_cast<float>(GridCells)), 0.0f, random.Range(0.0f, static_cast<float>(GridCells))};
            const int na = built.Graphs.GridNodeAt(a);
            const int nb = built.Graphs.GridNodeAt(b);
            if (na < 0 || nb < 0 || !built.Graphs.Walkable(na) || !built.Graphs.Walkable(nb) ||
                glm::distance(a, b) < MinQueryCells) {
                continue;
            }
            const auto result = finder.Find(built.Graphs, a, b, mask, nodes);
            if (result.Found && !result.Partial) {
                built.Pairs.emplace_back(a, b);
            }
        }
        return built;
    }();
    return scene;
}

void GridSearch(benchmark::State& state, Heuristic heuristic)
{
    const GridScene& scene = Grid();
    PathFinder finder;
    std::vector<int> nodes;
    std::size_t query = 0;
    long long expanded = 0;
    for (auto _ : state) {
        const auto& [from, to] = scene.Pairs[query++ % scene.Pairs.size()];
        expanded += finder.Find(scene.Graphs, from, to, GraphMask::Of(NavGraphs::GridGraph), nodes, heuristic).Expanded;
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["expanded"] = benchmark::Counter(static_cast<double>(expanded) / static_cast<double>(state.iterations()));
}
BENCHMARK_CAPTURE(GridSearch, AStar, Heuristic::Distance)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(GridSearch, ZeroHeuristic, Heuristic::Zero)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Ten roads of three 100-unit sections each (30 road graphs), along Z, ten units apart; a hundred agents on each, a unit apart,
// walking to the road's far end with avoidance on.
void BM_AgentStep(benchmark::State& state)
{
    Engine::Scene::SceneManager::Reset();
    Navigation::Reset();
    NavGraphBuilder builder("Bench");
    for (int road = 0; road < Roads; ++road) {
        for (int section = 0; section < SectionsPerRoad; ++section) {
            std::vector<glm::vec3> nodes;
            for (int i = 0; i <= NodesPerSection; ++i) {
                nodes.push_back({static_cast<float>(road) * 10.0f, 0.0f,
                                 (static_cast<float>(section) + static_cast<float>(i) / NodesPerSection) * SectionLength});
            }
            builder.AddPointGraph("Road" + std::to_string(road) + "_" + std::to_string(section), std::move(nodes));
        }
    }
    Navigation::SetGraphs(builder.Build());
    std::vector<NavAgent*> agents;
    for (int road = 0; road < Roads; ++road) {
        std::vector<std::string> names;
        for (int section = 0; section < SectionsPerRoad; ++section) {
            names.push_back("Road" + std::to_string(road) + "_" + std::to_string(section));
        }
        const GraphMask mask = Navigation::MaskFromNames(names);
        for (int i = 0; i < Agents / Roads; ++i) {
            auto& object = Engine::Scene::GameObject::Create("Enemy");
            object.GetTransform().SetPosition({static_cast<float>(road) * 10.0f, 0.0f, static_cast<float>(i)});
            object.AddComponent<PathSearcher>().Mask = mask;
            object.AddComponent<AvoidanceController>().Radius = 0.4f;
            auto& agent = object.AddComponent<NavAgent>();
            agent.MaxSpeed = 2.0f;
            agent.SetDestination({static_cast<float>(road) * 10.0f, 0.0f, SectionsPerRoad * SectionLength});
            agents.push_back(&agent);
        }
    }
    // The first steps search the paths and grow every buffer; what follows is the steady walk.
    for (int i = 0; i < 10; ++i) {
        Navigation::Step(StepSeconds);
    }
    const long long before = AllocationCount();
    for (auto _ : state) {
        Navigation::Step(StepSeconds);
    }
    const long long allocations = AllocationCount() - before;
    int walking = 0;
    for (const NavAgent* agent : agents) {
        walking += glm::length(agent->Velocity()) > 0.0f ? 1 : 0;
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["walking"] = walking;
    Engine::Scene::SceneManager::Reset();
    Navigation::Reset();
}
BENCHMARK(BM_AgentStep)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true);

// A crowd as level 1's road packs one when a thousand enemies jam: a thousand agents of radius 0.35 a
// unit's third apart in a 10 x 10 square, all walking one road; each has some thirty neighbours within
// reach. The crowd is put back in place (untimed) before each step, so every step meets the same crowd.
// Cold: as in a battle, each agent's objects lie among many others (an enemy's model and parts, here
// twelve children made between agents) and the rest of the frame has pushed them out of the caches
// (untimed, a pass over a buffer larger than the last-level cache before each step).
void CrowdStep(benchmark::State& state, bool cold)
{
    Engine::Scene::SceneManager::Reset();
    Navigation::Reset();
    NavGraphBuilder builder("Bench");
    std::vector<glm::vec3> road;
    for (int i = 0; i <= 200; ++i) {
        road.push_back({5.0f, 0.0f, static_cast<float>(i)});
    }
    builder.AddPointGraph("Road", std::move(road));
    Navigation::SetGraphs(builder.Build());
    const GraphMask mask = Navigation::MaskOf("Road");
    constexpr int Side = 32;
    constexpr float Spacing = 10.0f / Side;
    constexpr int Parts = 12;
    std::vector<std::pair<Engine::Scene::Transform*, glm::vec3>> places;
    for (int i = 0; i < Side * Side && i < Agents; ++i) {
        auto& object = Engine::Scene::GameObject::Create("Enemy");
        const glm::vec3 at{static_cast<float>(i % Side) * Spacing, 0.0f, static_cast<float>(i / Side) * Spacing};
        object.GetTransform().SetPosition(at);
        object.AddComponent<PathSearcher>().Mask = mask;
        object.AddComponent<AvoidanceController>().Radius = 0.35f;
        auto& agent = object.AddComponent<NavAgent>();
        agent.MaxSpeed = 1.5f;
        agent.SetDestination({5.0f, 0.0f, 200.0f});
        places.emplace_back(&object.GetTransform(), at);
        for (int part = 0; cold && part < Parts; ++part) {
            Engine::Scene::GameObject::Create("Part").GetTransform().SetParent(&object.GetTransform(), false);
        }
    }
    for (int i = 0; i < 10; ++i) {
        Navigation::Step(StepSeconds);
    }
    std::vector<std::uint64_t> evict(cold ? (64u << 20) / sizeof(std::uint64_t) : 0u, 1u);
    std::uint64_t sum = 0;
    const long long before = AllocationCount();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& [transform, at] : places) {
            transform->SetPosition(at);
        }
        for (std::size_t i = 0; i < evict.size(); i += 8) {
            sum += ++evict[i];
        }
        state.ResumeTiming();
        Navigation::Step(StepSeconds);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
    Engine::Scene::SceneManager::Reset();
    Navigation::Reset();
}
void BM_CrowdStep(benchmark::State& state) { CrowdStep(state, false); }
void BM_ColdCrowdStep(benchmark::State& state) { CrowdStep(state, true); }
BENCHMARK(BM_CrowdStep)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ColdCrowdStep)->Unit(benchmark::kMicrosecond)->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    Bench::Reporter reporter;
    if (!Bench::RunSelected(argc, argv, reporter)) {
        return 1;
    }
    // CPU time: the figures are about this code, and the machine may be shared with other work.
    Bench::Budgets budgets;
    const Bench::Figures* astar = reporter.Median("GridSearch/AStar");
    const Bench::Figures* zero = reporter.Median("GridSearch/ZeroHeuristic");
    if (astar != nullptr && zero != nullptr && astar->CpuSeconds > 0.0) {
        const double ratio = zero->CpuSeconds / astar->CpuSeconds;
        const bool ok = budgets.Keep(ratio >= 3.0);
        std::printf("\n%dx%d grid, %d queries at least %.0f cells apart: A* %.1f us, zero heuristic %.1f us, "
                    "A* %.1fx faster (budget 3x: %s)\n",
                    GridCells, GridCells, Queries, MinQueryCells, astar->CpuSeconds * 1e6, zero->CpuSeconds * 1e6,
                    ratio, ok ? "ok" : "MISSED");
    }
    if (const Bench::Figures* step = reporter.Median("BM_AgentStep")) {
        const double allocations = step->Counter("allocs_per_step");
        const bool fast = budgets.Keep(step->CpuSeconds <= 0.2e-3);
        const bool quiet = budgets.Keep(allocations == 0.0);
        std::printf("Step of %d agents on road graphs: %.3f ms (budget 0.2 ms: %s), %.2f heap allocations per step "
                    "(budget 0: %s)\n",
                    Agents, step->CpuSeconds * 1e3, fast ? "ok" : "OVER", allocations, quiet ? "ok" : "OVER");
    }
    if (const Bench::Figures* crowd = reporter.Median("BM_CrowdStep")) {
        std::printf("Step of %d agents packed in a 10 x 10 square: %.3f ms, %.2f heap allocations per step\n", Agents,
                    crowd->CpuSeconds * 1e3, crowd->Counter("allocs_per_step"));
    }
    if (const Bench::Figures* crowd = reporter.Median("BM_ColdCrowdStep")) {
        std::printf("The same crowd out of the caches, its objects among others: %.3f ms\n", crowd->CpuSeconds * 1e3);
    }
    return budgets.ExitCode();
}
