// Physics queries and the fixed step on a battle-sized scene: 2,000 colliders and 1,000 moving bodies.
// Every case also runs as a brute-force scan over the same scene; the ratios print at the end. The fixed
// step replays the same steps from the same settled scene for the grid and for the scan; its budget (at
// least 80x the scan, no heap allocation in a steady step) is checked on the medians of five repetitions
// and the program exits non-zero when it is missed.
#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <ctime>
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

constexpr double FixedStepBudget = 80.0;

// Kinematic and Centers are parallel: entry i of each belongs to the same body. BM_FixedStep
// copies whole scenes, so a copy must carry its own world, the ids that refer to it and Frame, or
// a replay would not start from the same place.
struct Scene {
    PhysicsWorld World;
    std::vector<BodyId> Kinematic;
    std::vector<glm::vec3> Centers;
    int Frame = 0;

    explicit Scene(Broadphase broadphase)
    {
        // The fixed seed and the fixed order of draws give both broad phases the same layout. A
        // draw added or moved here shifts everything placed after it.
        Engine::Core::Random random(42);
        World.SetBroadphase(broadphase);
        for (int i = 0; i < StaticColliders; ++i) {
            ColliderDesc desc;
            const glm::vec3 p{random.Range(-HalfArea, HalfArea), 0.0f, random.Range(-HalfArea, HalfArea)};
            // The remainders mix the kinds: 667 spheres, 667 boxes and 666 capsules. Every fourth
            // collider is a trigger, and since those indices are even, all 500 static triggers
            // land in layer 0.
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
            // Only kinematic bodies are remembered, because Step gives them a new target each
            // time; the other 500 keep the velocity set above.
            if (kinematic) {
                Kinematic.push_back(id);
                Centers.push_back(p);
            }
        }
        World.Step(0.02f);
    }

    // Moves each kinematic body round a circle of radius 3 about its centre, 0.05 radians a step,
    // so a lap takes about 126 steps and successive targets lie some 0.15 units apart. The first
    // target is 3 units from the starting point, a jump that later steps do not have.
    void Step()
    {
        ++Frame;
        const float angle = static_cast<float>(Frame) * 0.05f;
        for (std::size_t i = 0; i < Kinematic.size(); ++i) {
            // Adding the index spreads the bodies round their circles, so they do not all move in
            // the same direction at once.
            const float phase = angle + static_cast<float>(i);
            World.MovePosition(Kinematic[i], Centers[i] + glm::vec3{std::cos(phase) * 3.0f, 0.0f, std::sin(phase) * 3.0f});
        }
        World.Step(0.02f);
    }
};

// Builds each scene on first use and keeps it for later calls. The ray and overlap cases share it
// and only query it, so it stays as the constructor left it.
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
    // Reseeding on each call gives both broad phases the same sequence of rays from the first one
    // on.
    Engine::Core::Random random(3);
    RaycastHit hit;
    std::size_t hits = 0;
    for (auto _ : state) {
        const glm::vec3 origin{random.Range(-HalfArea, HalfArea), 0.5f, random.Range(-HalfArea, HalfArea)};
        const glm::vec3 direction{random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)};
        hits += scene.World.Raycast(origin, direction, hit, 30.0f) ? 1 : 0;
    }
    // Using the count keeps the compiler from dropping the casts as dead work.
    benchmark::DoNotOptimize(hits);
}

void SphereOverlaps(benchmark::State& state, Broadphase broadphase)
{
    Scene& scene = SceneFor(broadphase);
    Engine::Core::Random random(5);
    std::vector<ColliderId> found;
    // Room for 256 keeps buffer growth out of the timing. About 0.075 colliders per square unit
    // puts some 8 centres within the 6-unit radius.
    found.reserve(256);
    for (auto _ : state) {
        const glm::vec3 center{random.Range(-HalfArea, HalfArea), 0.0f, random.Range(-HalfArea, HalfArea)};
        benchmark::DoNotOptimize(scene.World.OverlapSphere(center, 6.0f, found));
    }
}

// CPU time of this thread, so that time the machine gives to other work is not counted.
double ThreadSeconds()
{
    // Zeroed first, so a failed clock call reads as 0. Work done on other threads would not be
    // counted.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int StepsPerRun = 30;

// Both broad phases replay the same steps from the same state: a copy of the scene taken after it
// settled for a few steps. An iteration is one run of StepsPerRun steps, timed apart from the copying.
void BM_FixedStep(benchmark::State& state, Broadphase broadphase)
{
    // The library may call this function many times; the static map means the ten settling steps
    // run once per broad phase.
    static std::map<Broadphase, std::unique_ptr<Scene>> settled;
    auto& start = settled[broadphase];
    if (!start) {
        start = std::make_unique<Scene>(broadphase);
        for (int i = 0; i < 10; ++i) {
            start->Step();
        }
    }
    std::size_t events = 0;
    for (auto _ : state) {
        // Every iteration starts at frame 10 and plays frames 11 to 40, however many iterations
        // run.
        Scene scene = *start;
        const double begin = ThreadSeconds();
        for (int i = 0; i < StepsPerRun; ++i) {
            scene.Step();
            events += scene.World.TriggerEvents().size();
        }
        // Counts only with UseManualTime on the registration; the copy before it and the scene's
        // destruction after it stay out of the figure.
        state.SetIterationTime(ThreadSeconds() - begin);
    }
    state.counters["events_per_step"] =
        static_cast<double>(events) / static_cast<double>(state.iterations() * StepsPerRun);
    if (broadphase == Broadphase::Grid) {
        // Heap allocations of the steps that follow, once the scene's pools have grown.
        Scene scene = *start;
        // A fresh copy may have to grow its buffers again, so one untimed run goes first and the
        // next 30 steps are counted.
        for (int i = 0; i < StepsPerRun; ++i) {
            scene.Step();
        }
        const long long before = AllocationCount();
        for (int i = 0; i < StepsPerRun; ++i) {
            scene.Step();
        }
        state.counters["allocs_per_step"] =
            static_cast<double>(AllocationCount() - before) / StepsPerRun;
    }
}

BENCHMARK_CAPTURE(RayCasts, Grid, Broadphase::Grid);
BENCHMARK_CAPTURE(RayCasts, BruteForce, Broadphase::BruteForce);
BENCHMARK_CAPTURE(SphereOverlaps, Grid, Broadphase::Grid);
BENCHMARK_CAPTURE(SphereOverlaps, BruteForce, Broadphase::BruteForce);
// main looks the results up by these exact names, so a rename must be made in both places.
BENCHMARK_CAPTURE(BM_FixedStep, Grid, Broadphase::Grid)
    ->Name("FixedStep/Grid")
    ->UseManualTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FixedStep, BruteForce, Broadphase::BruteForce)
    ->Name("FixedStep/BruteForce")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::Reporter reporter;
    if (!Bench::RunSelected(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nbrute force / grid (%d colliders, %d moving bodies):\n", StaticColliders, MovingBodies);
    for (const std::string name : {"RayCasts", "SphereOverlaps"}) {
        const Bench::Figures* grid = reporter.Find(name + "/Grid");
        const Bench::Figures* brute = reporter.Find(name + "/BruteForce");
        if (grid != nullptr && brute != nullptr && grid->RealSeconds > 0.0) {
            std::printf("  %-15s %8.1fx\n", name.c_str(), brute->RealSeconds / grid->RealSeconds);
        }
    }
    Bench::Budgets budgets;
    const Bench::Figures* grid = reporter.Median("FixedStep/Grid");
    const Bench::Figures* brute = reporter.Median("FixedStep/BruteForce");
    if (grid != nullptr && brute != nullptr && grid->RealSeconds > 0.0) {
        const double ratio = brute->RealSeconds / grid->RealSeconds;
        const double allocations = grid->Counter("allocs_per_step");
        // One iteration is 30 steps: a run of 3 ms gives 100 us a step.
        const double gridStep = grid->RealSeconds * 1e6 / StepsPerRun;
        const double bruteStep = brute->RealSeconds * 1e6 / StepsPerRun;
        const bool fast = budgets.Keep(ratio >= FixedStepBudget);
        // A single allocation in the 30 counted steps gives 0.03 and misses the budget.
        const bool quiet = budgets.Keep(allocations == 0.0);
        std::printf("  %-15s %8.1fx  (medians of five: %.0f us against %.0f us a step; budget %.0fx: %s)\n",
                    "FixedStep", ratio, gridStep, bruteStep, FixedStepBudget, fast ? "met" : "MISSED");
        std::printf("Heap allocations in a steady fixed step: %.2f  (budget 0: %s)\n", allocations,
                    quiet ? "met" : "MISSED");
    }
    return budgets.ExitCode();
}
