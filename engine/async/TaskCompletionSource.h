#pragma once

#include "engine/async/Task.h"

#include <memory>

namespace Engine::Async {

// A task completed by hand: engine operations that finish later (asset loads, scene loads, platform
// answers) complete theirs on the main thread, through MainThreadPump::Post when they finish elsewhere.
// Awaiters resume inside the Set call.
template <typename T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(Detail::MakeState<T>()) {}

    Engine::Async::Task<T> Task() const { return Engine::Async::Task<T>(_state); }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    [[nodiscard]] bool TrySetResult(U value)
    {
        if (_state->IsCompleted()) {
            return false;
        }
        auto state = _state;
        state->SetValue(std::move(value));
        state->Succeed();
        return true;
    }
    [[nodiscard]] bool TrySetResult()
        requires std::is_void_v<T>
    {
        return TryFinish(TaskStatus::Succeeded, nullptr);
    }
    [[nodiscard]] bool TrySetException(std::exception_ptr error) { return TryFinish(TaskStatus::Faulted, std::move(error)); }
    bool TrySetCanceled(CancellationToken token = {})
    {
        return TryFinish(TaskStatus::Canceled,
                         std::make_exception_ptr(TaskCanceledException("A task was canceled.", std::move(token))));
    }

    // The Set forms raise std::logic_error when the task has completed already.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    void SetResult(U value)
    {
        if (!TrySetResult(std::move(value))) {
            ThrowCompleted();
        }
    }
    void SetResult()
        requires std::is_void_v<T>
    {
        if (!TrySetResult()) {
            ThrowCompleted();
        }
    }
    void SetException(std::exception_ptr error)
    {
        if (!TrySetException(std::move(error))) {
            ThrowCompleted();
        }
    }
    void SetCanceled(CancellationToken token = {})
    {
        if (!TrySetCanceled(std::move(token))) {
            ThrowCompleted();
        }
    }

    // Nothing will ever complete this task (what would have is gone, as when a pump is torn down with the
    // work still queued): the frames waiting on it are destroyed without resuming, so they do not stay
    // suspended for ever. A completed task is left as it is.
    void Abandon()
    {
        if (!_state->IsCompleted()) {
            auto state = _state;
            state->Abandon();
        }
    }

private:
    [[nodiscard]] bool TryFinish(TaskStatus status, std::exception_ptr error)
    {
        if (_state->IsCompleted()) {
            return false;
        }
        // A resumed awaiter may destroy this source; keep the state alive through the call.
        auto state = _state;
        state->Finish(status, std::move(error));
        return true;
    }
    [[noreturn]] static void ThrowCompleted()
    {
        throw std::logic_error("TaskCompletionSource: the task has completed already");
    }

    std::shared_ptr<Detail::TaskState<T>> _state;
};

} // namespace Engine::Async
