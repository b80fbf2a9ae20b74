// Entity-framework figures: entity and component churn, filter walks against the same update over a
// plain std::vector of structs, and a frame of events with its heap allocations counted.

#include "AllocationCounter.h"
#include "BenchReport.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "engine/ecs/SystemGroup.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Engine::Ecs::ComponentStore;
using Engine::Ecs::Exclude;
using Engine::Ecs::Filter;
using Engine::Ecs::Include;
using Engine::Ecs::World;
using Orv::Ecs::EcsExtensions;

struct Position {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};
struct Velocity {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};
struct Acceleration {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};
// Has no data, so adding and removing it measures the bookkeeping of stores and filters and not
// the writing of values.
struct Marker {};

// Rows for the plain vector, built from the same component types as the world so that both sides
// run the same Update. With 4-byte floats a row takes 12, 24 or 36 bytes.
struct Plain1 {
    Position P;
};
struct Plain2 {
    Position P;
    Velocity V;
};
struct Plain3 {
    Position P;
    Velocity V;
    Acceleration A;
};

// The volatile read hides the value from the compiler, which could otherwise fold the step into
// the loops as a constant.
float FrameDelta()
{
    static volatile float delta = 0.016f;
    return delta;
}

// The world is kept across iterations, unlike in BM_CreateDestroyBare, and every entity also gets
// a Position, so this measures repeated churn in one world.
void BM_CreateDestroyEntities(benchmark::State& state)
{
    auto world = World::Create();
    auto& positions = world->GetStore<Position>();
    const auto count = static_cast<int>(state.range(0));
    // Sized before the loop, so storing the ids never allocates inside the timing.
    std::vector<int> entities(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const int e = world->NewEntity();
            positions.Add(e);
            entities[static_cast<std::size_t>(i)] = e;
        }
        for (const int e : entities) {
            world->DeleteEntity(e);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CreateDestroyEntities)->Arg(100000)->Unit(benchmark::kMillisecond);

// CPU time used by the calling thread, in seconds: 2 s and 500,000,000 ns give 2.5. Only
// differences between two calls on the same thread mean anything.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Bare entities (no component) made in a new world, then deleted; the world is made and dropped
// outside the timing. Reports the time of each half and the heap the entities hold while alive.
void BM_CreateDestroyBare(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    std::vector<int> entities(static_cast<std::size_t>(count));
    double create = 0.0;
    double destroy = 0.0;
    double bytes = 0.0;
    for (auto _ : state) {
        auto world = World::Create();
        // Taken after the world is made, so the memory of an empty world is not charged to the
        // entities.
        const long long before = LiveHeapBytes();
        const double start = ThreadSeconds();
        for (int i = 0; i < count; ++i) {
            entities[static_cast<std::size_t>(i)] = world->NewEntity();
        }
        const double made = ThreadSeconds();
        // Must be read before the deletions, while every entity is alive; 16,000,000 bytes for
        // 1,000,000 entities give 16. Each iteration overwrites the value, so the last one is
        // reported.
        bytes = static_cast<double>(LiveHeapBytes() - before) / count;
        for (const int e : entities) {
            world->DeleteEntity(e);
        }
        const double done = ThreadSeconds();
        create += made - start;
        destroy += done - made;
        // UseManualTime makes the library take this value as the iteration's time, which leaves
        // out making the world above and dropping it at the end of the body.
        state.SetIterationTime(done - start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["create_ms"] = create * 1e3 / n;
    state.counters["destroy_ms"] = destroy * 1e3 / n;
    state.counters["bytes_per_entity"] = bytes;
}
BENCHMARK(BM_CreateDestroyBare)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

void BM_AddRemoveComponent(benchmark::State& state)
{
    auto world = World::Create();
    auto& positions = world->GetStore<Position>();
    auto& markers = world->GetStore<Marker>();
    // A filter that follows the churn, as the game's systems do.
    world->GetFilter<Include<Position, Marker>>();
    // The counterpart of the filter above: adding a Marker moves an entity out of this one and
    // into the other, and removing it moves it back, so each change touches both.
    world->GetFilter<Include<Position>, Exclude<Marker>>();
    const auto count = static_cast<int>(state.range(0));
    std::vector<int> entities;
    for (int i = 0; i < count; ++i) {
        const int e = world->NewEntity();
        positions.Add(e);
        entities.push_back(e);
    }
    for (auto _ : state) {
        for (const int e : entities) {
            markers.Add(e);
        }
        // Puts the entities back as they were, so the next iteration can add the markers again.
        for (const int e : entities) {
            markers.Remove(e);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddRemoveComponent)->Arg(100000)->Unit(benchmark::kMillisecond);

// One component: a drift; two: position += velocity * dt; three: velocity += acceleration * dt first.
template <int Components>
struct Update {
    float Dt;
    void operator()(Position& p) const
    {
        p.X += Dt;
        p.Y += Dt;
        p.Z += Dt;
    }
    void operator()(Position& p, const Velocity& v) const
    {
        p.X += v.X * Dt;
        p.Y += v.Y * Dt;
        p.Z += v.Z * Dt;
    }
    // Velocity changes first and the position then uses the new value. From rest, with an
    // acceleration of 1 and a step of 0.016, the velocity becomes 0.016 and the position moves by
    // 0.000256.
    void operator()(Position& p, Velocity& v, const Acceleration& a) const
    {
        v.X += a.X * Dt;
        v.Y += a.Y * Dt;
        v.Z += a.Z * Dt;
        (*this)(p, v);
    }
};

// The framework's side of BM_Iterate: a world whose entities carry the first one, two or three
// components, with two ways to walk them. The store references and the filter pointer lead into
// the world, so Owner is declared first and keeps it alive.
template <int Components>
struct World3 {
    explicit World3(std::size_t count)
        : Owner(World::Create(World::Config{count, 1024})), P(Owner->GetStore<Position>()),
          V(Owner->GetStore<Velocity>()), A(Owner->GetStore<Acceleration>())
    {
        for (std::size_t i = 0; i < count; ++i) {
            const int e = Owner->NewEntity();
            P.Add(e).X = static_cast<float>(i);
            if constexpr (Components >= 2) {
                V.Add(e).X = 1.0f;
            }
            if constexpr (Components >= 3) {
                A.Add(e).Y = 1.0f;
            }
        }
        // The filter is requested once the entities exist, so it has to take in those already
        // present. It asks for exactly the components that the walks read.
        if constexpr (Components == 1) {
            Members = &Owner->GetFilter<Include<Position>>();
        } else if constexpr (Components == 2) {
            Members = &Owner->GetFilter<Include<Position, Velocity>>();
        } else {
            Members = &Owner->GetFilter<Include<Position, Velocity, Acceleration>>();
        }
    }

    // The fast walk: values through the slots the filter keeps.
    void WalkEach(Update<Components> update)
    {
        if constexpr (Components == 1) {
            Members->Each<Position>([update](int, Position& p) { update(p); });
        } else if constexpr (Components == 2) {
            Members->Each<Position, Velocity>([update](int, Position& p, const Velocity& v) { update(p, v); });
        } else {
            Members->Each<Position, Velocity, Acceleration>(
                [update](int, Position& p, Velocity& v, const Acceleration& a) { update(p, v, a); });
        }
    }

    // The plain road: walk the ids and look each value up by entity.
    void WalkByLookup(Update<Components> update)
    {
        for (const int e : *Members) {
            if constexpr (Components == 1) {
                update(P.Get(e));
            } else if constexpr (Components == 2) {
                // Every component costs its own lookup per entity, so two components over
                // 1,000,000 entities mean 2,000,000 lookups in one walk.
                update(P.Get(e), V.Get(e));
            } else {
                update(P.Get(e), V.Get(e), A.Get(e));
            }
        }
    }

    std::shared_ptr<World> Owner;
    ComponentStore<Position>& P;
    ComponentStore<Velocity>& V;
    ComponentStore<Acceleration>& A;
    // Set at the end of the constructor, so the walks can use it without a check.
    Filter* Members = nullptr;
};

// The baseline for the ratios: the same values as the world's entities, but held side by side in
// one vector. The starting numbers must match those set in World3.
template <int Components>
struct PlainRows {
    explicit PlainRows(std::size_t count) : Rows(count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            Rows[i].P.X = static_cast<float>(i);
            if constexpr (Components >= 2) {
                Rows[i].V.X = 1.0f;
            }
            if constexpr (Components >= 3) {
                Rows[i].A.Y = 1.0f;
            }
        }
    }
    void Walk(Update<Components> update)
    {
        for (auto& row : Rows) {
            if constexpr (Components == 1) {
                update(row.P);
            } else if constexpr (Components == 2) {
                update(row.P, row.V);
            } else {
                update(row.P, row.V, row.A);
            }
        }
    }
    using Row = std::conditional_t<Components == 1, Plain1, std::conditional_t<Components == 2, Plain2, Plain3>>;
    std::vector<Row> Rows;
};

// The three walks take turns inside every iteration, so a change in the machine's load touches all
// of them alike and the ratios stay fair; each walk's mean time is reported as a counter.
template <int Components>
void BM_Iterate(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    World3<Components> world(count);
    PlainRows<Components> plain(count);
    const Update<Components> update{FrameDelta()};
    // Thread CPU time, so that time the machine gives to other work is not counted.
    double each = 0.0, lookup = 0.0, rows = 0.0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        world.WalkEach(update);
        // Makes the compiler finish the walk's writes before the clock is read; without it, work
        // could slip past the reading or be dropped.
        benchmark::ClobberMemory();
        double stop = ThreadSeconds();
        each += stop - start;
        // The end of one walk serves as the start of the next, which saves a clock reading.
        start = stop;
        world.WalkByLookup(update);
        benchmark::ClobberMemory();
        stop = ThreadSeconds();
        lookup += stop - start;
        start = stop;
        plain.Walk(update);
        benchmark::ClobberMemory();
        rows += ThreadSeconds() - start;
    }
    // The library's own time for this benchmark covers all three walks together, so the separate
    // costs are found only in these counters.
    const auto n = static_cast<double>(state.iterations());
    state.counters["each_us"] = each * 1e6 / n;
    state.counters["lookup_us"] = lookup * 1e6 / n;
    state.counters["plain_us"] = rows * 1e6 / n;
    // Both totals come from the same iterations, so the count cancels out: 1.3 ms against 1.0 ms
    // gives 1.3.
    state.counters["each_ratio"] = each / rows;
    state.counters["lookup_ratio"] = lookup / rows;
}
// The library appends the argument to the name, giving Iterate/1/100000, and main builds the same
// strings to find the results.
BENCHMARK(BM_Iterate<1>)->Name("Iterate/1")->Arg(100000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iterate<2>)->Name("Iterate/2")->Arg(100000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iterate<3>)->Name("Iterate/3")->Arg(100000)->Arg(1000000)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Sent to a target entity, whereas WaveEvent is sent without one; the filters in ReadSystem depend
// on that difference.
struct HitEvent {
    static constexpr bool IsEventData = true;
    int Damage = 0;
    float Force = 0.0f;
};
struct WaveEvent {
    static constexpr bool IsEventData = true;
    int Wave = 0;
};

// Stands in for a game system that consumes events. Init must run before Run, since it fetches the
// world and the filters that Run walks.
class ReadSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override
    {
        _world = systems.GetWorld();
        // The targets hold a Position, so a hit unpacked onto its target matches here. A wave has
        // no target, so its filter asks for the event alone.
        _hits = &_world->GetFilter<Include<HitEvent, Position>>();
        _waves = &_world->GetFilter<Include<WaveEvent>>();
    }
    void Run(Engine::Ecs::SystemGroup&) override
    {
        auto& hits = _world->GetStore<HitEvent>();
        auto& waves = _world->GetStore<WaveEvent>();
        for (const int e : *_hits) {
            Sum += hits.Get(e).Damage;
        }
        for (const int e : *_waves) {
            Sum += waves.Get(e).Wave;
        }
    }
    // Published so that the reads have a visible result. With 10,000 events a frame adds up to
    // 24,995,000, which would overflow a 32-bit int in the 86th frame, hence the wider type.
    long long Sum = 0;

private:
    World* _world = nullptr;
    Filter* _hits = nullptr;
    Filter* _waves = nullptr;
};

// One frame of the bus: 10,000 sends (half to live targets, half without target), then the update
// group's unpacking, a reader and the clean-up.
void BM_EventsFrame(benchmark::State& state)
{
    auto world = World::Create();
    const auto events = static_cast<int>(state.range(0));
    std::vector<int> targets;
    for (int i = 0; i < events / 2; ++i) {
        const int e = world->NewEntity();
        world->GetStore<Position>().Add(e);
        targets.push_back(e);
    }
    Engine::Ecs::SystemGroup group(world);
    // The reader has to sit between the other two: before the unpacking there is nothing for its
    // filters to match, and after the clean-up the events are gone.
    group.Add<Orv::Ecs::EventUnpackSystem>();
    auto& reader = group.Add<ReadSystem>();
    group.Add<Orv::Ecs::EventCleanUpSystem>();
    group.Init();

    // Shared by the warm-up and the timed loop, so the warm-up fills exactly what the measured
    // frames use.
    const auto frame = [&] {
        for (int i = 0; i < events / 2; ++i) {
            EcsExtensions::SendEvent(targets[static_cast<std::size_t>(i)], HitEvent{i, 1.0f}, world.get());
            EcsExtensions::SendEvent(world.get(), WaveEvent{i});
        }
        group.Run();
    };
    // Warm the pools, stores and filters, then count what a steady frame allocates.
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    // Read after the warm-up, so first-time growth stays out of the figure.
    const long long before = AllocationCount();
    for (auto _ : state) {
        frame();
    }
    const long long allocations = AllocationCount() - before;
    benchmark::DoNotOptimize(reader.Sum);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_EventsFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::Reporter reporter;
    if (!Bench::RunSelected(argc, argv, reporter)) {
        return 1;
    }
    Bench::Budgets budgets;
    std::printf("\nBare entities, medians of five (budgets: 1,000,000 made in under 10 ms, 16 bytes each at most):\n");
    for (const int count : {100000, 1000000}) {
        const Bench::Figures* run = reporter.Median("BM_CreateDestroyBare/" + std::to_string(count));
        // A benchmark that did not run has no figures; it is passed over and does not affect the
        // exit code.
        if (run == nullptr) {
            continue;
        }
        const double create = run->Counter("create_ms");
        const double bytes = run->Counter("bytes_per_entity");
        // Only the run of 1,000,000 has a time limit, and a strict one: 9.9 ms passes, 10.0 does
        // not. The smaller run keeps this budget whatever its time.
        const bool fast = budgets.Keep(count != 1000000 || create < 10.0);
        // The memory limit applies to both sizes, and exactly 16 bytes still passes.
        const bool small = budgets.Keep(bytes <= 16.0);
        std::printf("  %7d: create %.2f ms%s, destroy %.2f ms, %.1f bytes per entity%s\n", count, create,
                    fast ? "" : " (OVER)", run->Counter("destroy_ms"), bytes, small ? "" : " (OVER)");
    }
    std::printf("\nFilter walk / plain std::vector walk of the same update, medians of five:\n");
    for (const int components : {1, 2, 3}) {
        for (const int count : {100000, 1000000}) {
            const Bench::Figures* run =
                reporter.Median("Iterate/" + std::to_string(components) + "/" + std::to_string(count));
            if (run == nullptr) {
                continue;
            }
            const double each = run->Counter("each_ratio");
            // Zero stands for no budget. Limits exist only at 1,000,000 entities: 1.3 for one
            // component and 2.0 for two, so with two a ratio of 1.8 passes and 2.1 fails. Three
            // components and the smaller size are printed for information.
            const double budget = count == 1000000 ? (components == 1 ? 1.3 : components == 2 ? 2.0 : 0.0) : 0.0;
            const bool ok = budgets.Keep(budget == 0.0 || each <= budget);
            std::printf("  %d component(s), %7d entities: Each %.2fx, by lookup %.2fx", components, count, each,
                        run->Counter("lookup_ratio"));
            if (budget > 0.0) {
                std::printf("  (budget %.1fx: %s)", budget, ok ? "ok" : "OVER");
            }
            std::printf("\n");
        }
    }
    // This benchmark is registered without repetitions, so its single run is looked up with Find
    // and not through a median.
    if (const Bench::Figures* run = reporter.Find("BM_EventsFrame/10000")) {
        const double allocations = run->Counter("allocs_per_frame");
        // The exact comparison is sound here, because zero allocations divided by any number of
        // iterations is exactly 0.0.
        const bool ok = budgets.Keep(allocations == 0.0);
        std::printf("Heap allocations in a steady frame of 10,000 events: %.2f  (budget 0: %s)\n", allocations,
                    ok ? "ok" : "OVER");
    }
    // Decided only after everything is printed, so one exceeded budget does not hide the remaining
    // figures.
    return budgets.ExitCode();
}
