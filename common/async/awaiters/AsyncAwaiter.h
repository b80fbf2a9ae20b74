#pragma once

#include "common/async/Tasks.h"
#include "engine/async/MainThreadPump.h"
#include "engine/async/Task.h"

#include <coroutine>
#include <functional>
#include <stdexcept>
#include <type_traits>

namespace Quorin::Common::Async::Awaiters {

// Makes a task (or a condition) awaitable without letting its errors escape: the inner task is always
// Tasks::Catch of the one given, so awaiting never raises (errors are logged, cancellations pass) and a
// typed awaiter yields the default value after a failure.
template <typename T = void>
class AsyncAwaiter final {
public:
    using Inner = Engine::Async::Task<T>;

    explicit AsyncAwaiter(Inner task) : _task(Tasks::Catch(std::move(task))) {}
    // Completes once the condition is false.
    template <typename U = T>
        requires std::is_void_v<U>
    explicit AsyncAwaiter(Tasks::Condition condition) : _task(Tasks::Catch(Tasks::WaitWhile(std::move(condition))))
    {
    }

    [[nodiscard]] bool IsCompleted() const { return _task.IsCompleted(); }

    // The inner task's result. Game tasks finish only as frames go by on the main thread, so waiting for
    // one here would never return: reading before it finished raises std::logic_error instead.
    decltype(auto) GetResult() const
    {
        if (!_task.IsCompleted()) {
            throw std::logic_error("AsyncAwaiter: GetResult called before the task finished; it cannot block "
                                   "the main thread, await it instead");
        }
        return _task.Result();
    }

    // Runs the continuation once the inner task has completed, on the main thread, from the pump that
    // follows (at once, here, when no pump runs).
    void OnCompleted(std::function<void()> continuation) const
    {
        _task.OnCompleted([continuation = std::move(continuation)](const Inner&) {
            if (auto* pump = Engine::Async::MainThreadPump::Current()) {
                pump->Post(continuation);
            } else {
                continuation();
            }
        });
    }

    bool await_ready() const { return _task.IsCompleted(); }
    void await_suspend(std::coroutine_handle<> awaiter) const
    {
        OnCompleted([awaiter] { awaiter.resume(); });
    }
    decltype(auto) await_resume() const { return GetResult(); }

    const Inner& InnerTask() const { return _task; }

private:
    Inner _task;
};

} // namespace Quorin::Common::Async::Awaiters
