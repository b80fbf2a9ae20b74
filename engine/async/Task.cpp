#include "engine/async/Task.h"

#include "engine/core/Log.h"

namespace Engine::Async::Detail {

void TaskStateBase::AddContinuation(std::coroutine_handle<> awaiter)
{
    if (!_first && _more.empty()) {
        _first = awaiter;
    } else {
        _more.push_back(Continuation{awaiter, {}});
    }
}

void TaskStateBase::AddCallback(Callback callback)
{
    if (IsCompleted()) {
        callback(*this);
        return;
    }
    _more.push_back(Continuation{{}, std::move(callback)});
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
    auto more = std::move(_more);
    _more.clear();
    if (first) {
        first.resume();
    }
    for (auto& next : more) {
        if (next.Handle) {
            next.Handle.resume();
        } else if (next.Then) {
            try {
                next.Then(*this);
            } catch (...) {
                Engine::Core::Log::Error("Task completion callback failed: {}", ExceptionText(std::current_exception()));
            }
        }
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
    auto more = std::move(_more);
    _more.clear();
    if (first) {
        first.destroy();
    }
    for (auto& next : more) {
        if (next.Handle) {
            next.Handle.destroy();
        }
    }
}

} // namespace Engine::Async::Detail
