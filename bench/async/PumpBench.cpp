// The main-thread pump in its steady state: coroutines that yield or wait every frame. Prints the frame
// time and the heap allocations per frame, which must stay at zero once the queues have grown.
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<std::size_t> allocations{0};
}

// Counting replacements of the global allocation functions; g++ cannot see that they pair up.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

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
    const std::size_t before = allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        app.Step();
        ++frames;
    }
    const std::size_t after = allocations.load();
    state.counters["allocs_per_frame"] = static_cast<double>(after - before) / static_cast<double>(frames);
    state.counters["coroutines"] = count;
    stop = true;
    app.Run(20);
}

void BM_PumpYields(benchmark::State& state) { RunSteadyState(state, 0); }
void BM_PumpWallDelays(benchmark::State& state) { RunSteadyState(state, 1); }
void BM_PumpGameDelays(benchmark::State& state) { RunSteadyState(state, 2); }

BENCHMARK(BM_PumpYields)->Arg(0)->Arg(10)->Arg(1000);
BENCHMARK(BM_PumpWallDelays)->Arg(10)->Arg(1000);
BENCHMARK(BM_PumpGameDelays)->Arg(10)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
