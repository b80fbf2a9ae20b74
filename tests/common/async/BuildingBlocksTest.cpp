/*
 * Checks the small async pieces the game code is built on, with a headless application whose every
 * frame advances the clock by half a second. The fixture tests start a wait, step frames by hand,
 * change the state being waited for, and then look at which frame let the wait finish. The waits
 * are polled once per frame, so nothing that depends on a poll moves until the application is
 * stepped. The dispose and token-link tests need no frames and run without the application.
 */
#include "common/Disposable.h"
#include "common/Extensions.h"
#include "common/Timer.h"
#include "common/async/awaiters/AsyncAwaiter.h"
#include "common/async/barriers/AsyncBarrier.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WallClock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace Quorin::Common;
using namespace Quorin::Common::Async;
using namespace std::chrono_literals;
using Engine::App::Application;
using Engine::App::HeadlessBackend;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;

class BuildingBlocksTest : public ::testing::Test {
protected:
    Application app{std::make_unique<HeadlessBackend>(0.5)};
};

TEST_F(BuildingBlocksTest, TimerRunsOnTheWallClockThroughAPause)
{
    // Frames last 0.5 s, so nine of them make 4.5 s and leave the timer working, and the tenth
    // reaches exactly 5 s, which already counts as elapsed.
    Timer timer(5s);
    // The scale is static state shared by the whole process, so it has to go back to 1 at the end
    // or later tests would run paused.
    Engine::Core::Time::SetTimeScale(0.0f);
    app.Run(9);
    EXPECT_TRUE(timer.IsWorking());
    app.Step();
    EXPECT_TRUE(timer.IsElapsed());
    timer.Reset();
    EXPECT_TRUE(timer.IsWorking());
    EXPECT_TRUE(Timer(0s).IsElapsed());
    EXPECT_TRUE(Timer(-1s).IsElapsed());
    // The largest span must not wrap round into a deadline in the past, which would make this
    // timer look elapsed.
    EXPECT_TRUE(Timer(TimeSpan::max()).IsWorking());
    Engine::Core::Time::SetTimeScale(1.0f);
}

class Counting final : public Disposable {
public:
    // A plain int is enough even for the race below: one thread gets into OnDispose, and the joins
    // order its write before the read.
    int Calls = 0;
    bool Fail = false;

protected:
    void OnDispose() override
    {
        ++Calls;
        if (Fail) {
            throw std::runtime_error("dispose failed");
        }
    }
};

TEST(DisposableTest, DisposesOnceEvenWhenItFailsOrRaces)
{
    Counting plain;
    plain.Dispose();
    plain.Dispose();
    EXPECT_EQ(plain.Calls, 1);

    // The object counts as disposed even though OnDispose threw, so the second call returns
    // quietly instead of trying again.
    Counting failing;
    failing.Fail = true;
    EXPECT_THROW(failing.Dispose(), std::runtime_error);
    EXPECT_TRUE(failing.IsDisposed());
    EXPECT_NO_THROW(failing.Dispose());
    EXPECT_EQ(failing.Calls, 1);

    Counting raced;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] { raced.Dispose(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(raced.Calls, 1);

    EXPECT_EQ(Disposable::Empty(), Disposable::Empty());
    EXPECT_NO_THROW(Disposable::Empty()->Dispose());
    const Disposable::EmptyDisposable empty;
    EXPECT_EQ(empty.ToString(), "EmptyDisposable { }");
    EXPECT_TRUE(*empty.Copy() == empty);
    EXPECT_EQ(empty.Copy()->GetHashCode(), empty.GetHashCode());
}

// The body runs at once up to its first real suspension, which is why an open barrier has raised
// the counter before the call returns. The pointers must stay valid until the task is done.
Task<int> AwaitBarrier(Barriers::AsyncBarrier* barrier, int* passed)
{
    co_await *barrier;
    ++*passed;
    co_return *passed;
}

TEST_F(BuildingBlocksTest, ABarrierLetsEveryWaiterPassAtTheFirstUnlockedPoll)
{
    Barriers::AsyncBarrier barrier;
    int passed = 0;
    auto open = AwaitBarrier(&barrier, &passed);
    EXPECT_EQ(passed, 1);

    // Locks are not counted. Over the test there are three Lock calls and two Unlock calls, which
    // a counter would leave at one, yet the barrier ends up open.
    barrier.Lock();
    barrier.Lock();
    auto first = AwaitBarrier(&barrier, &passed);
    auto second = AwaitBarrier(&barrier, &passed);
    app.Run(3);
    EXPECT_EQ(passed, 1);
    // Locked and unlocked again within one frame: a later poll never sees it locked.
    std::thread([&] { barrier.Unlock(); }).join();
    barrier.Lock();
    barrier.Unlock();
    app.Step();
    EXPECT_EQ(passed, 3);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_TRUE(second.IsCompleted());
}

Task<int> AwaitAwaiter(Awaiters::AsyncAwaiter<int> awaiter) { co_return co_await awaiter; }

TEST_F(BuildingBlocksTest, AwaitersNeverRaiseAndRefuseToBlock)
{
    LogCapture log;
    TaskCompletionSource<int> source;
    Awaiters::AsyncAwaiter<int> awaiter(source.Task());
    EXPECT_FALSE(awaiter.IsCompleted());
    // Asking too early throws instead of blocking: a block on the frame thread would stop the very
    // frames that finish the task.
    EXPECT_THROW(awaiter.GetResult(), std::logic_error);
    auto awaited = AwaitAwaiter(awaiter);
    source.SetException(std::make_exception_ptr(std::runtime_error("inner failed")));
    app.Step();
    ASSERT_TRUE(awaited.IsCompleted());
    // The failure does not reach the awaiting coroutine. It receives the default int, and the
    // error is logged once although two copies of the awaiter are read.
    EXPECT_EQ(awaited.Result(), 0);
    EXPECT_EQ(awaiter.GetResult(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    bool holds = true;
    // Built from a predicate, the awaiter is pending while the predicate returns true and
    // completes at a poll that finds it false.
    Awaiters::AsyncAwaiter<> condition([&] { return holds; });
    int continued = 0;
    condition.OnCompleted([&] { ++continued; });
    app.Step();
    holds = false;
    app.Step();
    EXPECT_TRUE(condition.IsCompleted());
    EXPECT_EQ(continued, 1);
}

} // namespace

// Outside the anonymous namespace: a coroutine frame of a header template may not hold its types.
namespace BuildingBlocksTestTypes {
struct Texture {
    int Width = 0;
};
} // namespace BuildingBlocksTestTypes

namespace {

using BuildingBlocksTestTypes::Texture;

Task<std::shared_ptr<Texture>> Load(std::shared_ptr<Engine::Async::ResourceRequest> request)
{
    co_return co_await Extensions::ToTask<Texture>(std::move(request));
}

TEST_F(BuildingBlocksTest, ResourceRequestsBecomeAwaitable)
{
    auto request = std::make_shared<Engine::Async::ResourceRequest>();
    auto loaded = Load(request);
    app.Run(2);
    EXPECT_FALSE(loaded.IsCompleted());
    request->SetAsset(std::make_shared<Texture>(Texture{64}));
    request->Complete();
    app.Run(2);
    ASSERT_TRUE(loaded.IsCompleted());
    EXPECT_EQ(loaded.Result()->Width, 64);

    // A request whose asset has another type: logged, and the default (null) comes back.
    LogCapture log;
    auto wrong = std::make_shared<Engine::Async::ResourceRequest>();
    wrong->SetAsset(std::make_shared<int>(1));
    wrong->Complete();
    auto failed = Load(wrong);
    app.Run(2);
    ASSERT_TRUE(failed.IsCompleted());
    EXPECT_EQ(failed.Result(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// The awaiter owns what it polls: the wrapper that made it may be gone long before the request finishes.
TEST_F(BuildingBlocksTest, AnAwaiterOutlivesTheWrapperThatMadeIt)
{
    auto request = std::make_shared<Engine::Async::ResourceRequest>();
    std::optional<Awaiters::AsyncAwaiter<std::shared_ptr<Texture>>> awaiter;
    // The task made here is a temporary that dies at the end of this statement, so in the frames
    // that follow the awaiter has to hold whatever it polls.
    awaiter.emplace(Extensions::ToTask<Texture>(request).GetAwaiter());
    app.Step();
    EXPECT_FALSE(awaiter->IsCompleted());
    request->SetAsset(std::make_shared<Texture>(Texture{32}));
    request->Complete();
    app.Run(2);
    ASSERT_TRUE(awaiter->IsCompleted());
    ASSERT_NE(awaiter->GetResult(), nullptr);
    EXPECT_EQ(awaiter->GetResult()->Width, 32);
}

TEST(ExtensionsTest, LinkToCancelsWithEitherToken)
{
    Engine::Async::CancellationTokenSource a;
    Engine::Async::CancellationTokenSource b;
    // Linking goes one way: cancelling either source reaches the linked token, but cancelling b
    // leaves a untouched.
    const auto linked = Extensions::LinkTo(a.Token(), b.Token());
    EXPECT_FALSE(linked.IsCancellationRequested());
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());
}

} // namespace
