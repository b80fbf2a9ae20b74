/*
 * Drives the waiting helpers frame by frame and checks in which frame they finish and with what
 * outcome. A wait makes its first check inside the call and later ones once per frame, so a case
 * decided at once needs no step at all. The timed forms look at the deadline first, then the
 * token, then the condition, and several cases exist just to hold that order. Failures travel in
 * the returned task and surface when its result is read, unless Catch turns them into a log entry
 * and a default value.
 */
#include "common/async/Tasks.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace {

using namespace Quorin::Common;
using namespace Quorin::Common::Async;
using namespace std::chrono_literals;
using Engine::App::Application;
using Engine::Core::FramePhase;
using Engine::App::HeadlessBackend;
using Engine::Async::CancellationTokenSource;
using Engine::Async::Task;
using Engine::Async::TaskCompletionSource;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
using Engine::Core::Time;

class TasksTest : public ::testing::Test {
protected:
    // 0.1 s frames: deadlines of seconds are a few dozen frames.
    Application app{std::make_unique<HeadlessBackend>(0.1)};

    // The frame limit keeps a wait that never ends from hanging the run; 1000 frames are 100 s of
    // clock time. A failed ASSERT leaves just this helper, so the calling test carries on after
    // it.
    template <typename T>
    void RunUntilDone(const Task<T>& task, int maxFrames = 1000)
    {
        for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
            app.Step();
        }
        ASSERT_TRUE(task.IsCompleted());
    }
};

TEST_F(TasksTest, WaitWhileCalledFromUpdateCompletesThreeFramesLaterAfterFourCalls)
{
    int calls = 0;
    std::optional<Task<>> wait;
    std::int64_t startFrame = 0;
    std::int64_t doneFrame = 0;
    app.Loop().Add(FramePhase::Update, [&] {
        // The handler stays in the loop for all ten frames, so this check makes it start a single
        // wait.
        if (!wait) {
            startFrame = Time::FrameCount();
            // The condition is true for calls 1 to 3 and false for call 4. Call 1 happens inside
            // WaitWhile and the others in the next three frames, which gives a difference of 3
            // frames from 4 calls.
            wait = Tasks::WaitWhile([&] { return ++calls <= 3; });
            wait->OnCompleted([&](const Task<>&) { doneFrame = Time::FrameCount(); });
        }
    });
    app.Run(10);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(doneFrame - startFrame, 3);

    // Decided at once: completes inside the call.
    EXPECT_TRUE(Tasks::WaitWhile([] { return false; }).IsCompletedSuccessfully());
    EXPECT_TRUE(Tasks::WaitUntil([] { return true; }).IsCompletedSuccessfully());
}

TEST_F(TasksTest, WaitWhileOrTimeoutTestsDeadlineThenTokenThenCondition)
{
    CancellationTokenSource cancelled;
    cancelled.Cancel();
    int calls = 0;
    auto early = Tasks::WaitWhileOrTimeout([&] { return ++calls > 0; }, 5s, cancelled.Token());
    // The first flag of the outcome means timeout, the second cancellation. The counter stays at 0
    // because a cancelled token ends the wait before the condition is tested.
    EXPECT_EQ(early.Result(), (WaitOutcome{false, true}));
    EXPECT_EQ(calls, 0);

    // A zero timeout has already run out at the first check, so again the condition is never
    // called.
    auto zero = Tasks::WaitWhileOrTimeout([&] { return ++calls > 0; }, 0s, {});
    EXPECT_EQ(zero.Result(), (WaitOutcome{true, false}));
    EXPECT_EQ(calls, 0);

    auto timesOut = Tasks::WaitWhileOrTimeout([] { return true; }, 1s, {});
    RunUntilDone(timesOut);
    EXPECT_EQ(timesOut.Result(), (WaitOutcome{true, false}));

    // Cancelled in the frame the deadline passes: both flags.
    CancellationTokenSource late;
    auto both = Tasks::WaitWhileOrTimeout([] { return true; }, 1s, late.Token());
    // Nine frames bring the clock to 0.9 s. The cancellation then waits for the next poll, and
    // that same frame reaches the 1 s deadline.
    app.Run(9);
    late.Cancel();
    app.Step();
    ASSERT_TRUE(both.IsCompleted());
    EXPECT_EQ(both.Result(), (WaitOutcome{true, true}));

    // Cancelled before the deadline while the condition still holds.
    CancellationTokenSource source;
    auto cancelledWhileWaiting = Tasks::WaitWhileOrTimeout([] { return true; }, 5s, source.Token());
    app.Run(3);
    source.Cancel();
    app.Step();
    EXPECT_EQ(cancelledWhileWaiting.Result(), (WaitOutcome{false, true}));

    bool holds = true;
    // The Until form takes the opposite predicate and ends when it turns true. Neither flag is
    // set, which is how a caller recognises a condition that was met.
    auto released = Tasks::WaitUntilOrTimeout([&] { return !holds; }, 5s, {});
    app.Step();
    holds = false;
    app.Step();
    EXPECT_EQ(released.Result(), (WaitOutcome{false, false}));
}

TEST_F(TasksTest, TheTokenOnlyFormGivesUpAfterThirtySeconds)
{
    // The source is a temporary and is gone after this line, so the token has to remain usable
    // without it. 299 frames make 29.9 s, and two more pass the built-in limit of 30 s.
    auto wait = Tasks::WaitWhileOrTimeout([] { return true; }, CancellationTokenSource().Token());
    app.Run(299);
    EXPECT_FALSE(wait.IsCompleted());
    app.Run(2);
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_TRUE(wait.Result().IsTimeout);
}

TEST_F(TasksTest, WaitOrThrowRaisesTheTimeoutTextAndConditionErrorsEndTheWait)
{
    auto wait = Tasks::WaitOrThrow([] { return true; }, 5s);
    RunUntilDone(wait);
    ASSERT_TRUE(wait.IsFaulted());
    try {
        // Reading the result rethrows the stored exception; FAIL is reached if it returns
        // normally.
        wait.Result();
        FAIL();
    } catch (const Engine::Async::TimeoutException& error) {
        EXPECT_STREQ(error.what(), "[WaitOrThrow]: Timeout threshold [00:00:05] reached");
    }
    EXPECT_TRUE(Tasks::WaitOrThrow([] { return false; }, 5s).IsCompletedSuccessfully());

    int calls = 0;
    auto failing = Tasks::WaitWhile([&]() -> bool {
        // The first call runs inside WaitWhile and the second in the first frame, where it throws.
        // The count still being 2 after five frames shows that a failed wait stops polling.
        if (++calls == 2) {
            throw std::runtime_error("condition failed");
        }
        return true;
    });
    app.Run(5);
    EXPECT_TRUE(failing.IsFaulted());
    EXPECT_EQ(calls, 2);
}

TEST_F(TasksTest, WaitOrTimeoutReportsTheDeadlineFirst)
{
    auto finished = Task<int>::FromResult(4);
    // The deadline is looked at before the task, so a zero timeout reports a timeout even for a
    // task that has already finished.
    EXPECT_TRUE(Tasks::WaitOrTimeout(finished, 0s).Result().IsTimeout);
    const auto ok = Tasks::WaitOrTimeout(finished, 1s).Result();
    EXPECT_FALSE(ok.IsTimeout);
    EXPECT_EQ(ok.Result, 4);

    TaskCompletionSource<int> slow;
    auto timedOut = Tasks::WaitOrTimeout(slow.Task(), 1s);
    RunUntilDone(timedOut);
    EXPECT_TRUE(timedOut.Result().IsTimeout);
    // On a timeout the value is merely the default for the type, so callers have to look at
    // IsTimeout before using it.
    EXPECT_EQ(timedOut.Result().Result, 0);

    TaskCompletionSource<int> failing;
    auto failed = Tasks::WaitOrTimeout(failing.Task(), 5s);
    failing.SetException(std::make_exception_ptr(std::runtime_error("x")));
    app.Step();
    // A task that fails before the deadline passes its error on; it is not turned into an outcome.
    EXPECT_TRUE(failed.IsFaulted());
}

TEST_F(TasksTest, PrimaryOrSecondary)
{
    TaskCompletionSource<int> primary;
    TaskCompletionSource<int> secondary;
    auto pick = Tasks::PrimaryOrSecondary(primary.Task(), secondary.Task(), 1s);
    app.Step();
    primary.SetResult(1);
    app.Step();
    EXPECT_EQ(pick.Result(), 1);

    // The primary failing before the deadline fails the whole, with no fallback.
    TaskCompletionSource<int> badPrimary;
    auto failed = Tasks::PrimaryOrSecondary(badPrimary.Task(), Task<int>::FromResult(2), 1s);
    badPrimary.SetException(std::make_exception_ptr(std::runtime_error("primary")));
    app.Step();
    EXPECT_TRUE(failed.IsFaulted());

    // Past the deadline the secondary decides, however long it takes.
    TaskCompletionSource<int> never;
    TaskCompletionSource<int> slowSecondary;
    auto fallback = Tasks::PrimaryOrSecondary(never.Task(), slowSecondary.Task(), 1s);
    // Thirty frames are 3 s, well past the 1 s given to the primary, so the choice has already
    // gone to the secondary.
    app.Run(30);
    EXPECT_FALSE(fallback.IsCompleted());
    // This late value from the primary must be ignored. The secondary's value then comes through
    // inside SetResult, with no frame stepped before the result is read.
    never.SetResult(5);
    slowSecondary.SetResult(6);
    EXPECT_EQ(fallback.Result(), 6);
}

TEST_F(TasksTest, CatchLogsErrorsOnceAndSwallowsCancellationsSilently)
{
    LogCapture log;
    // A cancellation yields the default value and writes nothing to the log, unlike the errors
    // below.
    auto cancelled = Tasks::Catch(Task<int>::FromCanceled());
    EXPECT_EQ(cancelled.Result(), 0);
    EXPECT_TRUE(log.Entries().empty());

    TaskCompletionSource<std::string> failing;
    auto caught = Tasks::Catch(failing.Task());
    failing.SetException(std::make_exception_ptr(std::runtime_error("lost")));
    EXPECT_EQ(caught.Result(), "");
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("lost"));

    EXPECT_TRUE(Tasks::Catch(Task<>::FromException(std::make_exception_ptr(std::runtime_error("plain"))))
                    .IsCompletedSuccessfully());
    EXPECT_TRUE(Tasks::Catch(Task<>::FromCanceled()).IsCompletedSuccessfully());
    // One entry comes from "lost" and one from "plain"; the cancelled task between them and this
    // check adds none.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(Tasks::Catch(Task<int>::FromResult(3)).Result(), 3);
}

TEST(TimeSpanTest, ConstantForm)
{
    EXPECT_EQ(FormatTimeSpan(5s), "00:00:05");
    // 26 hours become one day and two hours, and a fraction always takes seven digits when there
    // is one.
    EXPECT_EQ(FormatTimeSpan(std::chrono::hours(26) + 3min + 4s + 500ms), "1.02:03:04.5000000");
    EXPECT_EQ(FormatTimeSpan(-1500ms), "-00:00:01.5000000");
    EXPECT_EQ(FormatTimeSpan(TimeSpan(1)), "00:00:00.0000001");
    // The smallest value has no positive counterpart in the same type, so formatting it by simply
    // negating it first would overflow.
    EXPECT_EQ(FormatTimeSpan(TimeSpan::min()), "-10675199.02:48:05.4775808");
}

} // namespace
