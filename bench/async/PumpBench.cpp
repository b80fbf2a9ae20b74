// The main-thread pump in its steady state: coroutines that yield or wait every frame, and one that awaits
// 1,000 tasks that complete at once every frame. Prints the frame time and the heap allocations per frame,
// which must stay at zero once the queues and the frame pool have grown; exits non-zero otherwise.
#include "AllocationCounter.h"
#include "BenchReport.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <memory>
#include <vector>

namespace {

using namespace Engine::Async;

Task<> YieldForever(const bool* stop)
{
    while (!*stop) {
        co_await NextFrame();
    }
}

Task<> WaitForever(const bool* stop, double seconds, bool gameTime)
{
    while (!*stop) {
        if (gameTime) {
            co_await GameDelay(seconds);
        } else {
            co_await Delay(seconds);
        }
    }
}

void RunSteadyState(benchmark::State& state, int kind)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    bool stop = false;
    std::vector<Task<>> tasks;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        tasks.push_back(kind == 0 ? YieldForever(&stop) : WaitForever(&stop, 0.05 * (1 + i % 4), kind == 2));
    }
    app.Run(120);  // let the queues reach their size
    const long long before = AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        app.Step();
        ++frames;
    }
    const long long after = AllocationCount();
    state.counters["allocs_per_frame"] = static_cast<double>(after - before) / static_cast<double>(frames);
    state.counters["coroutines"] = count;
    stop = true;
    app.Run(20);
}

Task<int> Completed(int value) { co_return value; }

// Every frame: 1,000 awaits of tasks that complete at once (half coroutines, half ready results).
Task<> AwaitCompleted(const bool* stop, long long* sum)
{
    while (!*stop) {
        for (int i = 0; i < 1000; ++i) {
            *sum += i % 2 == 0 ? co_await Completed(i) : co_await Task<int>::FromResult(i);
        }
        co_await NextFrame();
    }
}

void BM_AwaitCompletedTasks(benchmark::State& state)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    bool stop = false;
    long long sum = 0;
    Task<> task = AwaitCompleted(&stop, &sum);
    app.Run(10);
    const long long before = AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        app.Step();
        ++frames;
    }
    const long long after = AllocationCount();
    benchmark::DoNotOptimize(sum);
    state.counters["allocs_per_frame"] = static_cast<double>(after - before) / static_cast<double>(frames);
    state.counters["awaits_per_frame"] = 1000;
    stop = true;
    app.Run(2);
}

void BM_PumpYields(benchmark::State& state) { RunSteadyState(state, 0); }
void BM_PumpWallDelays(benchmark::State& state) { RunSteadyState(state, 1); }
void BM_PumpGameDelays(benchmark::State& state) { RunSteadyState(state, 2); }

BENCHMARK(BM_PumpYields)->Arg(0)->Arg(10)->Arg(1000);
BENCHMARK(BM_PumpWallDelays)->Arg(10)->Arg(1000);
BENCHMARK(BM_PumpGameDelays)->Arg(10)->Arg(1000);
BENCHMARK(BM_AwaitCompletedTasks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::Reporter reporter;
    if (!Bench::RunSelected(argc, argv, reporter)) {
        return 1;
    }
    // Budget: a steady frame allocates nothing, whatever its coroutines do.
    Bench::Budgets budgets;
    std::printf("\nHeap allocations per steady frame (budget 0):\n");
    for (const auto& [name, run] : reporter.Runs()) {
        const double allocations = run.Counter("allocs_per_frame", -1.0);
        if (allocations < 0.0) {
            continue;
        }
        const bool ok = budgets.Keep(allocations == 0.0);
        std::printf("  %-32s %.2f  %s\n", name.c_str(), allocations, ok ? "ok" : "OVER");
    }
    return budgets.ExitCode();
}
