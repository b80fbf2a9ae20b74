/*
 * Holds back the coroutines and callbacks waiting on a task, then lets them go in the order they
 * were added. Finish stores the outcome before running them; Abandon empties the same three slots
 * but destroys the waiting frames instead of resuming them, and leaves the status Running.
 */
#include "engine/async/Task.h"

#include "engine/core/Log.h"

namespace Engine::Async::Detail {

void TaskStateBase::AddContinuation(std::coroutine_handle<> awaiter)
{
    // _first runs before the rest, so it is taken only while nothing waits: after a callback in
    // _next, a new awaiter goes to _more. Completion is not tested here; TaskAwaiter::await_ready
    // does that before suspending.
    if (!_first && !_next.Handle && !_next.Then && _more.empty()) {
        _first = awaiter;
    } else {
        Append(Continuation{awaiter, {}});
    }
}

void TaskStateBase::AddCallback(Callback callback)
{
    if (IsCompleted()) {
        callback(*this);
        return;
    }
    Append(Continuation{{}, std::move(callback)});
}

void TaskStateBase::Append(Continuation next)
{
    // An empty slot holds nothing to run, so taking it again keeps the order.
    if (!_next.Handle && !_next.Then && _more.empty()) {
        _next = std::move(next);
    } else {
        _more.push_back(std::move(next));
    }
}

void TaskStateBase::FailWith(std::exception_ptr error)
{
    const TaskStatus status = IsCancellation(error) ? TaskStatus::Canceled : TaskStatus::Faulted;
    Finish(status, std::move(error));
}

void TaskStateBase::Finish(TaskStatus status, std::exception_ptr error)
{
    if (IsCompleted()) {
        throw std::logic_error("Task: already completed");
    }
    _status = status;
    _exception = std::move(error);
    // A continuation may drop the last handle on this state: work from locals only.
    auto first = std::exchange(_first, {});
    auto second = std::exchange(_next, {});
    auto more = std::move(_more);
    _more.clear();
    if (first) {
        first.resume();
    }
    // Callbacks get *this, so the caller must own a reference throughout, as FinalAwaiter and
    // TaskCompletionSource do. A throwing callback is logged so that the ones behind it still run.
    const auto run = [this](Continuation& next) {
        if (next.Handle) {
            next.Handle.resume();
        } else if (next.Then) {
            try {
                next.Then(*this);
            } catch (...) {
                Engine::Core::Log::Error("Task completion callback failed: {}", ExceptionText(std::current_exception()));
            }
        }
    };
    run(second);
    for (auto& next : more) {
        run(next);
    }
}

void TaskStateBase::ThrowIfNotCompleted() const
{
    if (!IsCompleted()) {
        throw std::logic_error("Task: the result was read before the task finished (await it instead)");
    }
}

void TaskStateBase::RethrowIfFailed() const
{
    if (_exception) {
        std::rethrow_exception(_exception);
    }
}

void TaskStateBase::Abandon()
{
    auto first = std::exchange(_first, {});
    auto second = std::exchange(_next, {});
    auto more = std::move(_more);
    _more.clear();
    // Destroying a task's frame also destroys its promise, which abandons that task's own waiters
    // in turn. Callbacks are dropped uncalled.
    if (first) {
        first.destroy();
    }
    if (second.Handle) {
        second.Handle.destroy();
    }
    for (auto& next : more) {
        if (next.Handle) {
            next.Handle.destroy();
        }
    }
}

} // namespace Engine::Async::Detail
