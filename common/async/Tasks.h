#pragma once

#include "common/TimeSpan.h"
#include "common/Timer.h"
#include "engine/async/Awaitables.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Exceptions.h"
#include "engine/async/Task.h"

#include <functional>
#include <type_traits>

namespace Quorin::Common::Async {

// The outcome of a condition wait.
struct WaitOutcome {
    bool IsTimeout = false;
    bool IsCancelled = false;
    bool operator==(const WaitOutcome&) const = default;
};

// The outcome of waiting for a task with a deadline.
template <typename T>
struct TaskWaitOutcome {
    bool IsTimeout = false;
    T Result{};
};

namespace Detail {
void LogCaught(const std::exception_ptr& error);
}

// Waits for main-thread code. Each wait tests at once, inside the call (a wait already decided returns a
// completed task), and otherwise suspends to the next frame and tests again: one test per frame, never a
// blocked thread. Deadlines are wall-clock (Timer), not frame time. Conditions run on the main thread;
// a condition that raises ends the wait with that error. The cancellation token is only read.
class Tasks {
public:
    using Condition = std::function<bool()>;
    using Task = Engine::Async::Task<>;
    using CancellationToken = Engine::Async::CancellationToken;

    static constexpr TimeSpan DefaultTimeout = std::chrono::seconds(30);

    // Completes as soon as the condition returns false.
    static Task WaitWhile(Condition condition);
    // Completes as soon as the condition returns true.
    static Task WaitUntil(Condition condition);

    // Waits while the condition holds. The tests run in this order at each poll: the deadline (the time
    // is not before it: timed out, with the token's state), then the token (cancelled), then the
    // condition. A token cancelled at the call ends it before the clock or the condition are read.
    static Engine::Async::Task<WaitOutcome> WaitWhileOrTimeout(Condition condition, TimeSpan timeout,
                                                               CancellationToken token);
    static Engine::Async::Task<WaitOutcome> WaitWhileOrTimeout(Condition condition, CancellationToken token);
    static Engine::Async::Task<WaitOutcome> WaitUntilOrTimeout(Condition condition, TimeSpan timeout,
                                                               CancellationToken token);
    // Waits while the condition holds; raises TimeoutException "[WaitOrThrow]: Timeout threshold [..] reached"
    // when the deadline passes first.
    static Task WaitOrThrow(Condition condition, TimeSpan timeout);

    // The task's result unless the deadline passes first (then the default value, even if the task has
    // finished meanwhile). A task that failed makes the wait fail the same way. The task is left alone.
    template <typename T>
    static Engine::Async::Task<TaskWaitOutcome<T>> WaitOrTimeout(Engine::Async::Task<T> task, TimeSpan timeout)
    {
        Timer timer(timeout);
        while (true) {
            if (timer.IsElapsed()) {
                co_return TaskWaitOutcome<T>{true, T{}};
            }
            if (task.IsCompleted()) {
                co_return TaskWaitOutcome<T>{false, co_await task};
            }
            co_await Engine::Async::NextFrame();
        }
    }

    // The primary's result if it finishes before the deadline (its error if it fails), else the
    // secondary's, however long that takes. The deadline is tested first.
    template <typename T>
    static Engine::Async::Task<T> PrimaryOrSecondary(Engine::Async::Task<T> primary, Engine::Async::Task<T> secondary,
                                                     TimeSpan timeout)
    {
        Timer timer(timeout);
        while (true) {
            if (timer.IsElapsed()) {
                co_return co_await secondary;
            }
            if (primary.IsCompleted()) {
                co_return co_await primary;
            }
            co_await Engine::Async::NextFrame();
        }
    }

    // Awaits the task and never raises: a cancellation passes silently, any other error is logged.
    static Task Catch(Task task);
    // The same, with the task's result, or T's default value after a cancellation or an error.
    template <typename T>
        requires(!std::is_void_v<T>)
    static Engine::Async::Task<T> Catch(Engine::Async::Task<T> task)
    {
        try {
            co_return co_await task;
        } catch (...) {
            Detail::LogCaught(std::current_exception());
        }
        co_return T{};
    }
};

} // namespace Quorin::Common::Async
