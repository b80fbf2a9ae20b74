// Entity-framework figures: entity and component churn, filter walks against the same update over a
// plain std::vector of structs, and a frame of events with its heap allocations counted.

#include "AllocationCounter.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "engine/ecs/SystemGroup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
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
struct Marker {};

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

float FrameDelta()
{
    static volatile float delta = 0.016f;
    return delta;
}

void BM_CreateDestroyEntities(benchmark::State& state)
{
    auto world = World::Create();
    auto& positions = world->GetStore<Position>();
    const auto count = static_cast<int>(state.range(0));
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

void BM_AddRemoveComponent(benchmark::State& state)
{
    auto world = World::Create();
    auto& positions = world->GetStore<Position>();
    auto& markers = world->GetStore<Marker>();
    // A filter that follows the churn, as the game's systems do.
    world->GetFilter<Include<Position, Marker>>();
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
        for (const int e : entities) {
            markers.Remove(e);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddRemoveComponent)->Arg(100000)->Unit(benchmark::kMillisecond);

template <int Components>
void BM_IterateFilter(benchmark::State& state)
{
    auto world = World::Create(World::Config{static_cast<std::size_t>(state.range(0)), 1024});
    auto& p = world->GetStore<Position>();
    auto& v = world->GetStore<Velocity>();
    auto& a = world->GetStore<Acceleration>();
    for (int i = 0; i < state.range(0); ++i) {
        const int e = world->NewEntity();
        p.Add(e).X = static_cast<float>(i);
        if constexpr (Components >= 2) {
            v.Add(e).X = 1.0f;
        }
        if constexpr (Components >= 3) {
            a.Add(e).Y = 1.0f;
        }
    }
    Filter* filter;
    if constexpr (Components == 1) {
        filter = &world->GetFilter<Include<Position>>();
    } else if constexpr (Components == 2) {
        filter = &world->GetFilter<Include<Position, Velocity>>();
    } else {
        filter = &world->GetFilter<Include<Position, Velocity, Acceleration>>();
    }
    const float dt = FrameDelta();
    for (auto _ : state) {
        for (const int e : *filter) {
            Position& position = p.Get(e);
            if constexpr (Components == 1) {
                position.X += dt;
                position.Y += dt;
                position.Z += dt;
            } else {
                Velocity& velocity = v.Get(e);
                if constexpr (Components == 3) {
                    const Acceleration& acceleration = a.Get(e);
                    velocity.X += acceleration.X * dt;
                    velocity.Y += acceleration.Y * dt;
                    velocity.Z += acceleration.Z * dt;
                }
                position.X += velocity.X * dt;
                position.Y += velocity.Y * dt;
                position.Z += velocity.Z * dt;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <int Components>
void BM_IteratePlain(benchmark::State& state)
{
    using Row = std::conditional_t<Components == 1, Plain1, std::conditional_t<Components == 2, Plain2, Plain3>>;
    std::vector<Row> rows(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].P.X = static_cast<float>(i);
        if constexpr (Components >= 2) {
            rows[i].V.X = 1.0f;
        }
        if constexpr (Components >= 3) {
            rows[i].A.Y = 1.0f;
        }
    }
    const float dt = FrameDelta();
    for (auto _ : state) {
        for (Row& row : rows) {
            if constexpr (Components == 1) {
                row.P.X += dt;
                row.P.Y += dt;
                row.P.Z += dt;
            } else {
                if constexpr (Components == 3) {
                    row.V.X += row.A.X * dt;
                    row.V.Y += row.A.Y * dt;
                    row.V.Z += row.A.Z * dt;
                }
                row.P.X += row.V.X * dt;
                row.P.Y += row.V.Y * dt;
                row.P.Z += row.V.Z * dt;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_IterateFilter<1>)->Name("Iterate/1/Filter")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IteratePlain<1>)->Name("Iterate/1/Plain")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IterateFilter<2>)->Name("Iterate/2/Filter")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IteratePlain<2>)->Name("Iterate/2/Plain")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IterateFilter<3>)->Name("Iterate/3/Filter")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IteratePlain<3>)->Name("Iterate/3/Plain")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

struct HitEvent {
    static constexpr bool IsEventData = true;
    int Damage = 0;
    float Force = 0.0f;
};
struct WaveEvent {
    static constexpr bool IsEventData = true;
    int Wave = 0;
};

class ReadSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override
    {
        _world = systems.GetWorld();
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
    group.Add<Orv::Ecs::EventUnpackSystem>();
    auto& reader = group.Add<ReadSystem>();
    group.Add<Orv::Ecs::EventCleanUpSystem>();
    group.Init();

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

// Keeps the figures of the run so the ratios and budgets can be printed after it.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            Times[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) {
                Counters[run.benchmark_name() + " " + name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
    std::map<std::string, double> Counters;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool withinBudget = true;
    std::printf("\nFilter walk / plain vector walk (same update, same run):\n");
    for (const int components : {1, 2, 3}) {
        for (const int count : {100000, 1000000}) {
            const std::string base = "Iterate/" + std::to_string(components);
            const std::string suffix = "/" + std::to_string(count);
            const auto filter = reporter.Times.find(base + "/Filter" + suffix);
            const auto plain = reporter.Times.find(base + "/Plain" + suffix);
            if (filter == reporter.Times.end() || plain == reporter.Times.end() || plain->second <= 0.0) {
                continue;
            }
            const double ratio = filter->second / plain->second;
            const double budget = count == 1000000 ? (components == 1 ? 1.3 : components == 2 ? 2.0 : 0.0) : 0.0;
            const bool ok = budget == 0.0 || ratio <= budget;
            withinBudget = withinBudget && ok;
            std::printf("  %d component(s), %7d entities: %.2fx", components, count, ratio);
            if (budget > 0.0) {
                std::printf("  (budget %.1fx: %s)", budget, ok ? "ok" : "OVER");
            }
            std::printf("\n");
        }
    }
    const auto allocations = reporter.Counters.find("BM_EventsFrame/10000 allocs_per_frame");
    if (allocations != reporter.Counters.end()) {
        const bool ok = allocations->second == 0.0;
        withinBudget = withinBudget && ok;
        std::printf("Heap allocations in a steady frame of 10,000 events: %.2f  (budget 0: %s)\n", allocations->second,
                    ok ? "ok" : "OVER");
    }
    return withinBudget ? 0 : 2;
}
