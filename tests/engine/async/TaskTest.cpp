/*
 * Covers the life of a coroutine task: it starts inside the call, suspends until the pump or a
 * completion source resumes it, and ends with a value, an error or a cancellation that its
 * awaiters receive. Helper coroutines record their progress in traces and counters owned by the
 * test, and these must outlive them. The teardown tests count destructors of locals in coroutine
 * frames, to show which suspended coroutines go with the application. The last part checks that
 * reused memory carries nothing over from an earlier task.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Engine::Async;
using Engine::App::Application;
using Engine::App::HeadlessBackend;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;

class TaskTest : public ::testing::Test {
protected:
    Application app{std::make_unique<HeadlessBackend>()};
};

// Leaves frames + 1 entries in the trace, the first of them before any suspension. With frames at
// 0 it completes within the call.
Task<int> Steps(std::vector<std::string>* trace, int frames, int value)
{
    trace->push_back("start");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        trace->push_back("frame");
    }
    co_return value;
}

// With frames at 0 it throws before any suspension, which tests the error path inside the call
// itself.
Task<int> Throwing(int frames)
{
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
    }
    throw std::runtime_error("boom");
    co_return 0;
}

// Has no handler of its own, so an error from the inner task is rethrown at the co_await and
// faults this task as well.
Task<int> AddOne(Task<int> inner)
{
    const int value = co_await inner;
    co_return value + 1;
}

Task<std::string> Catches(Task<int> inner)
{
    try {
        co_await inner;
    } catch (const std::runtime_error& error) {
        co_return std::string("caught ") + error.what();
    }
    co_return "nothing";
}

TEST_F(TaskTest, StartsEagerlyAndDeliversItsValueOnce)
{
    std::vector<std::string> trace;
    auto task = Steps(&trace, 2, 7);
    // The body ran up to its first suspension during the call; no frame has passed yet.
    EXPECT_EQ(trace, std::vector<std::string>{"start"});
    EXPECT_FALSE(task.IsCompleted());
    // Reading the result early is an error and does not block: a wait on the main thread would
    // keep the pump from ever finishing the task.
    EXPECT_THROW((void)task.Result(), std::logic_error);

    app.Step();
    EXPECT_FALSE(task.IsCompleted());
    app.Step();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 7);
    EXPECT_EQ(task.Exception(), nullptr);
    // One start and two frame entries: the body ran once, and reading the result did not run it
    // again.
    EXPECT_EQ(trace.size(), 3u);

    // Awaiting a finished task does not suspend.
    auto done = AddOne(task);
    EXPECT_TRUE(done.IsCompleted());
    EXPECT_EQ(done.Result(), 8);
}

TEST_F(TaskTest, ErrorsReachTheAwaiterAndTheStateQueries)
{
    auto failing = Throwing(1);
    // Two awaiters share one failing task, and both must get the error: one turns it into text,
    // the other faults.
    auto awaiting = Catches(failing);
    auto chained = AddOne(failing);
    EXPECT_FALSE(awaiting.IsCompleted());
    app.Step();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_FALSE(failing.IsCanceled());
    EXPECT_NE(failing.Exception(), nullptr);
    EXPECT_THROW((void)failing.Result(), std::runtime_error);
    EXPECT_EQ(awaiting.Result(), "caught boom");
    EXPECT_TRUE(chained.IsFaulted());

    // Failing before the first suspension still yields a faulted task, not a throw at the call.
    auto early = Throwing(0);
    EXPECT_TRUE(early.IsFaulted());
}

TEST_F(TaskTest, AnAbandonedTaskRunsToItsEnd)
{
    // The returned handle is dropped at once, so nothing but the pending wait keeps the coroutine
    // going.
    std::vector<std::string> trace;
    (void)Steps(&trace, 3, 0);
    app.Run(5);
    // One start and three frame entries. The run of five frames is longer than needed, so extra
    // entries would show up.
    EXPECT_EQ(trace.size(), 4u);
}

TEST_F(TaskTest, CompletionSourceResumesItsAwaitersInsideTheSetCall)
{
    TaskCompletionSource<int> source;
    auto first = AddOne(source.Task());
    auto second = AddOne(source.Task());
    EXPECT_FALSE(first.IsCompleted());
    // Both awaiters run to their end before this call returns. No frame is stepped in this test,
    // so the pump has no part in it.
    source.SetResult(41);
    EXPECT_EQ(first.Result(), 42);
    EXPECT_EQ(second.Result(), 42);
    // A source completes once: the Try form reports a second attempt with false, the plain form
    // throws.
    EXPECT_FALSE(source.TrySetResult(1));
    EXPECT_THROW(source.SetResult(1), std::logic_error);

    TaskCompletionSource<int> failing;
    auto caught = Catches(failing.Task());
    failing.SetException(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_EQ(caught.Result(), "caught late");
    EXPECT_TRUE(failing.Task().IsFaulted());

    TaskCompletionSource<> canceled;
    canceled.SetCanceled();
    EXPECT_TRUE(canceled.Task().IsCanceled());
    EXPECT_THROW(canceled.Task().Result(), TaskCanceledException);
}

// Throws the cancellation itself, with no token involved, to show that the exception type alone
// decides how the task ends.
Task<> CancelsItself()
{
    co_await NextFrame();
    throw OperationCanceledException();
}

TEST_F(TaskTest, AnEscapedCancellationEndsTheTaskCancelled)
{
    auto task = CancelsItself();
    app.Step();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(task.IsFaulted());
    EXPECT_THROW(task.Result(), OperationCanceledException);
}

TEST_F(TaskTest, FireAndForgetLogsErrorsButNotCancellations)
{
    LogCapture log;
    FireAndForget(Throwing(1));
    FireAndForget(CancelsItself());
    app.Step();
    // Two tasks ended badly but one error is logged, since the cancelled one is left out. Counting
    // catches an extra entry that a text search would miss.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_TRUE(log.Contains("runtime_error"));
}

TEST_F(TaskTest, FactoriesAndCallbacks)
{
    EXPECT_EQ(Task<int>::FromResult(3).Result(), 3);
    EXPECT_TRUE(Task<>::CompletedTask().IsCompletedSuccessfully());
    EXPECT_TRUE(Task<int>::FromCanceled().IsCanceled());
    EXPECT_TRUE(Task<int>::FromException(std::make_exception_ptr(std::runtime_error("x"))).IsFaulted());
    // A default-made task refers to no work at all, so even asking for its state throws.
    EXPECT_THROW(static_cast<void>(Task<int>().IsCompleted()), std::logic_error);

    TaskCompletionSource<int> source;
    int seen = 0;
    // The callback receives the finished task, so reading its result there is allowed. It runs
    // inside SetResult, while the local it writes to is still alive.
    source.Task().OnCompleted([&](const Task<int>& task) { seen = task.Result(); });
    source.SetResult(5);
    EXPECT_EQ(seen, 5);
}

Task<> Records(Task<int> inner, std::vector<std::string>* trace, std::string name)
{
    co_await inner;
    trace->push_back(std::move(name));
}

// Awaiters and callbacks run in the order they came, however many there are and whichever kind is first.
TEST_F(TaskTest, AwaitersAndCallbacksResumeInTheOrderTheyCame)
{
    using Step = std::pair<bool, std::string>;  // true: an awaiter
    const std::vector<std::vector<Step>> orders = {
        {{true, "a"}},
        {{false, "a"}},
        {{true, "a"}, {false, "b"}},
        {{false, "a"}, {true, "b"}},
        {{false, "a"}, {false, "b"}, {true, "c"}},
        {{true, "a"}, {false, "b"}, {true, "c"}, {false, "d"}, {true, "e"}},
    };
    // A new source for every order, since a source can be completed only once.
    for (const auto& order : orders) {
        TaskCompletionSource<int> source;
        std::vector<std::string> trace;
        std::vector<std::string> expected;
        std::vector<Task<>> awaiters;
        for (const auto& [awaits, name] : order) {
            expected.push_back(name);
            if (awaits) {
                awaiters.push_back(Records(source.Task(), &trace, name));
            } else {
                source.Task().OnCompleted([&trace, name](const Task<int>&) { trace.push_back(name); });
            }
        }
        // Neither awaiting nor adding a callback may run anything before the source is set.
        EXPECT_TRUE(trace.empty());
        source.SetResult(1);
        EXPECT_EQ(trace, expected) << "with " << order.size() << " waiting";
    }
}

// Suspends twice: first on the pump, then on a source the pump knows nothing about. The source is
// passed by value and shares its state with the caller's, whose SetResult resumes this coroutine.
Task<> WaitsForever(TaskCompletionSource<> source, int* destroyed)
{
    struct Marker {
        int* Count;
        ~Marker() { ++*Count; }
    } marker{destroyed};
    co_await NextFrame();
    co_await source.Task();
}

TEST(TaskTeardownTest, SuspendedCoroutinesAreDestroyedWithTheApplication)
{
    int destroyed = 0;
    TaskCompletionSource<> never;
    {
        Application app(std::make_unique<HeadlessBackend>());
        auto yielding = WaitsForever(never, &destroyed);
        // The counter is a parameter and not a capture: parameters are copied into the coroutine
        // frame, while the lambda object is gone once this statement ends, and its captures with
        // it.
        auto delayed = [](int* count) -> Task<> {
            struct Marker {
                int* Count;
                ~Marker() { ++*Count; }
            } marker{count};
            co_await Delay(100.0);
        }(&destroyed);
        // Takes the first coroutine past NextFrame and on to the source. Without this step it
        // would still be waiting on the pump and be destroyed with it.
        app.Step();
        EXPECT_EQ(destroyed, 0);
    }
    // The delay's frame went with the pump; the other one waits on a source that outlives the application
    // and finishes when it completes.
    EXPECT_EQ(destroyed, 1);
    // No application exists any more; the coroutine resumes inside this call, ends, and its marker
    // brings the count to 2.
    never.SetResult();
    EXPECT_EQ(destroyed, 2);
}

// Holds a marker while awaiting, so the count rises when this frame ends, whether by completion or
// by destruction.
Task<> CountsItsEnd(Task<> inner, int* destroyed)
{
    struct Marker {
        int* Count;
        ~Marker() { ++*Count; }
    } marker{destroyed};
    co_await inner;
}

// A task destroyed with the pump takes every coroutine that waits on it along, the second and third too.
TEST(TaskTeardownTest, EveryAwaiterOfAnAbandonedTaskIsDestroyed)
{
    int destroyed = 0;
    {
        Application app(std::make_unique<HeadlessBackend>());
        const Task<> delayed = []() -> Task<> { co_await Delay(100.0); }();
        std::vector<Task<>> awaiters;
        for (int i = 0; i < 3; ++i) {
            // The same task is awaited three times, which covers the awaiters after the first as
            // well.
            awaiters.push_back(CountsItsEnd(delayed, &destroyed));
        }
        app.Step();
        EXPECT_EQ(destroyed, 0);
    }
    // The 100 second delay never ran out, so all three markers were counted by destruction of the
    // suspended frames.
    EXPECT_EQ(destroyed, 3);
}

// Frames and states come from pooled blocks: a task made in the block of one that ended must start from
// nothing of the old one (its error, its result, its awaiters).
Task<int> Probe(bool fail, const void** frame, int value)
{
    // Its address stands for the place of the whole frame, so equal addresses from two calls mean
    // that the same block was used again.
    int marker = value;  // lives in the frame across the suspension
    *frame = &marker;
    co_await NextFrame();
    if (fail) {
        throw std::runtime_error("first life");
    }
    co_return marker;
}

// Counts a resumption whether the probe succeeds or fails, so a second one would show up as 2.
Task<> AwaitProbe(Task<int> probe, int* resumed)
{
    try {
        co_await probe;
    } catch (const std::runtime_error&) {
    }
    ++*resumed;
}

TEST_F(TaskTest, AFrameReusedAfterCompletionHoldsNothingOfItsLastTask)
{
    const void* firstFrame = nullptr;
    const void* secondFrame = nullptr;
    Task<int> first = Probe(true, &firstFrame, 1);
    app.Step();
    ASSERT_TRUE(first.IsFaulted());

    Task<int> second = Probe(false, &secondFrame, 2);
    // The old address belongs to a frame that has ended; it is compared but never read through.
    EXPECT_EQ(secondFrame, firstFrame) << "the ended task's frame is the one reused";
    EXPECT_EQ(second.Status(), TaskStatus::Running);
    EXPECT_FALSE(second.Exception());
    app.Step();
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(second.Result(), 2);
    // The error lives in the state that the first handle still holds, apart from the frame, so it
    // survives the reuse of that frame.
    EXPECT_THROW(first.Result(), std::runtime_error);

    // An awaiter of an ended task is not resumed again by the task made in its place; a state block
    // freed by the last handle and taken again starts unfinished too.
    int resumed = 0;
    Task<int> third = Probe(true, &firstFrame, 3);
    const Task<> waiter = AwaitProbe(third, &resumed);
    app.Step();
    EXPECT_EQ(resumed, 1);
    // Lets go of the last handle, as the waiter's own copy went when it finished. This frees the
    // state block for the next task.
    third = Task<int>();
    Task<int> fourth = Probe(false, &secondFrame, 4);
    EXPECT_FALSE(fourth.IsCompleted());
    app.Step();
    EXPECT_EQ(fourth.Result(), 4);
    // Still 1: completing the fourth task did not wake the waiter once registered on the third.
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(waiter.IsCompletedSuccessfully());
}

} // namespace
