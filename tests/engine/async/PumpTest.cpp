/*
 * Pins down when suspended coroutines and posted work resume: in the pump phase of a frame, on the
 * main thread. The headless backend moves the clock a fixed 0.05 seconds a frame, which lets tests
 * name the exact frame in which a delay ends. Small coroutines wait and then write the frame
 * number through a pointer, and the tests step the application and compare. Cancelling a wait
 * takes effect in the pump as well, even when the cancel comes from another thread.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/Awaitables.h"
#include "engine/async/MainThreadPump.h"
#include "engine/async/Task.h"
#include "engine/async/WallClock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Engine::Async;
using Engine::App::Application;
using Engine::Core::FramePhase;
using Engine::App::HeadlessBackend;
using Engine::Core::Time;

// Equality lets whole logs be compared at once, and the stream operator makes a mismatch print as
// name@frame.
struct Resume {
    std::string Who;
    std::int64_t Frame;
    bool operator==(const Resume&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Resume& resume)
    {
        return out << resume.Who << "@" << resume.Frame;
    }
};

// The name is taken by value, so the coroutine frame owns it across the suspension. The log is a
// plain pointer and must outlive the task.
Task<> YieldOnce(std::string who, std::vector<Resume>* log)
{
    co_await NextFrame();
    log->push_back({who, Time::FrameCount()});
}

class PumpTest : public ::testing::Test {
protected:
    Application app{std::make_unique<HeadlessBackend>(0.05)};
};

TEST_F(PumpTest, AYieldAnywhereInFrameNResumesInThePumpOfFrameNPlusOne)
{
    std::vector<Resume> log;
    std::vector<Task<>> tasks;
    auto& loop = app.Loop();
    // Adds a callback to a phase that starts one YieldOnce in frame 1 and does nothing in later
    // frames. The flag sits in a shared_ptr, so copies of the callback see the same value.
    auto once = [&](FramePhase phase, std::string who) {
        // The loop copies callbacks as it calls them, so the once-flag lives outside.
        loop.Add(phase, [&, who, done = std::make_shared<bool>(false)] {
            if (!*done && Time::FrameCount() == 1) {
                *done = true;
                tasks.push_back(YieldOnce(who, &log));
            }
        });
    };
    once(FramePhase::FixedUpdate, "fixed");
    once(FramePhase::Update, "update");
    once(FramePhase::LateUpdate, "late");
    once(FramePhase::EndOfFrame, "end");
    // Registered after the pump: runs inside the pump phase, after it.
    once(FramePhase::AsyncPump, "pump");
    bool resumedBeforeUpdate = false;
    // The log must still be empty when Update runs in frame 2, because the pump comes after Update
    // within a frame.
    loop.Add(FramePhase::Update, [&] { resumedBeforeUpdate = resumedBeforeUpdate || !log.empty(); });

    app.Step();
    // The fixed and update yields came before frame 1's own pump and still must not resume in it;
    // they wait for frame 2.
    EXPECT_TRUE(log.empty());
    app.Step();
    // All resumed in frame 2, in the order they suspended in frame 1.
    EXPECT_EQ(log, (std::vector<Resume>{{"fixed", 2}, {"update", 2}, {"pump", 2}, {"late", 2}, {"end", 2}}));
    EXPECT_FALSE(resumedBeforeUpdate);
}

TEST_F(PumpTest, AYieldBeforeTheFirstFrameResumesInTheFirstPump)
{
    std::vector<Resume> log;
    auto task = YieldOnce("setup", &log);
    app.Step();
    EXPECT_EQ(log, (std::vector<Resume>{{"setup", 1}}));
}

Task<> WallWait(double seconds, CancellationToken token, std::int64_t* frame)
{
    // A cancelled delay throws here, so the frame number is written only when the wait ends
    // normally.
    co_await Delay(seconds, std::move(token));
    *frame = Time::FrameCount();
}

Task<> GameWait(double seconds, std::int64_t* frame)
{
    co_await GameDelay(seconds);
    *frame = Time::FrameCount();
}

TEST_F(PumpTest, WallClockDelaysRunOnTheHeadlessClockAndIgnoreTimeScale)
{
    const auto start = WallClock::FromUnixSeconds(1'700'000'000);
    // From here the wall clock starts at a known instant and moves only with the frames, which
    // makes the elapsed time below exact.
    WallClock::UseManualClock(start);
    std::int64_t wallFrame = 0;
    std::int64_t gameFrame = 0;
    auto wall = WallWait(1.0, {}, &wallFrame);
    auto game = GameWait(0.1, &gameFrame);
    // Stops game time for ten frames, while the wall clock gains 10 × 0.05 = 0.5 s towards its 1 s
    // delay.
    Time::SetTimeScale(0.0f);
    app.Run(10);
    EXPECT_EQ(gameFrame, 0);  // paused game time
    Time::SetTimeScale(1.0f);
    app.Run(20);
    // Each frame moves the clock 0.05 s: 1 s is reached in frame 20.
    EXPECT_EQ(wallFrame, 20);
    // Game time stood still through frame 10, so 0.1 s is reached after two more frames of 0.05 s,
    // in frame 12.
    EXPECT_EQ(gameFrame, 12);
    // Thirty frames of 0.05 s, the ten paused ones included.
    EXPECT_EQ(WallClock::UtcNow() - start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(wall.IsCompletedSuccessfully());
    EXPECT_TRUE(game.IsCompletedSuccessfully());
}

TEST_F(PumpTest, ZeroDelayDoesNotSuspendAndACancelledDelayThrowsTaskCanceled)
{
    std::int64_t frame = -1;
    auto zero = WallWait(0.0, {}, &frame);
    EXPECT_TRUE(zero.IsCompletedSuccessfully());
    // The body ran to its end inside the call, before the first frame: the count was still 0, and
    // it replaced the -1.
    EXPECT_EQ(frame, 0);

    CancellationTokenSource source;
    auto waiting = WallWait(100.0, source.Token(), &frame);
    app.Step();
    source.Cancel();
    // Cancel does not resume the coroutine on the spot; the task ends in the pump of the next
    // Step.
    EXPECT_FALSE(waiting.IsCompleted());
    app.Step();
    ASSERT_TRUE(waiting.IsCanceled());
    EXPECT_THROW(waiting.Result(), TaskCanceledException);
    // The cancelled wait must also leave the pump's list, or it would stay there for the rest of
    // its 100 seconds.
    EXPECT_EQ(app.Pump().PendingWaits(), 0u);

    // The token is already raised, so the delay ends the task within the call and no frame is
    // needed.
    auto already = WallWait(1.0, source.Token(), &frame);
    EXPECT_TRUE(already.IsCanceled());
}

TEST_F(PumpTest, CancellingFromAnotherThreadEndsTheWaitInTheNextPump)
{
    CancellationTokenSource source;
    std::int64_t frame = 0;
    auto waiting = WallWait(100.0, source.Token(), &frame);
    app.Step();
    std::thread canceller([&] { source.Cancel(); });
    canceller.join();
    app.Step();
    EXPECT_TRUE(waiting.IsCanceled());
}

TEST_F(PumpTest, PostedWorkRunsOnTheMainThreadInTheNextPump)
{
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            app.Pump().Post([&] { ranOn.push_back(std::this_thread::get_id()); });
        }
    });
    // Joined before the check, so all three posts are queued and the empty list shows that none
    // ran on the posting thread.
    poster.join();
    EXPECT_TRUE(ranOn.empty());
    Engine::Core::LogCapture log;
    // An exception from posted work is logged by the pump and does not escape from Step.
    app.Pump().Post([] { throw std::runtime_error("posted failure"); });
    app.Step();
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>(3, mainThread)));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "posted failure"));
}

TEST_F(PumpTest, AwaitablesNeedAPump)
{
    EXPECT_EQ(MainThreadPump::Current(), &app.Pump());
}

TEST(PumpWithoutApplicationTest, NextFrameRaisesAClearError)
{
    // A precondition: a pump left current by another test would make the yield below suspend
    // instead of fail.
    ASSERT_EQ(MainThreadPump::Current(), nullptr);
    // The error is raised inside the coroutine, so it ends up in the task and the call itself does
    // not throw.
    auto task = []() -> Task<> { co_await NextFrame(); }();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::logic_error);
}

} // namespace
