#pragma once

// Coroutine tasks for game code on the main thread.
//
//   Engine::Async::Task<int> LoadCount(std::string address)   // parameters by value, see below
//   {
//       co_await Engine::Async::NextFrame();
//       co_return 3;
//   }
//
// A task starts at once, inside the call, and runs until its first real suspension. It completes once: with
// a value, with an error (rethrown to every awaiter) or cancelled (an OperationCanceledException escaped it).
// Awaiting a finished task does not suspend; awaiting a running one resumes the awaiter right where the
// task completes. A Task is a shared handle: dropping every handle does not stop the coroutine, which runs to
// its end (fire and forget through FireAndForget so that its errors reach the log).
//
// Take coroutine parameters by value. A reference parameter, or a capture of a lambda that is itself a
// coroutine, points at the caller's objects, which are usually gone after the first suspension.
//
// Compiler note (g++ 12): a lambda with captures that need destroying (a std::shared_ptr, a std::string,
// a std::function...) or a brace-initialised aggregate holding such members, created inside a co_await
// expression, is destroyed twice. Build it in a named variable first and pass that:
//
//   auto stillLoading = [request] { return !request->IsDone(); };          // not inside the co_await
//   co_await Quorin::Common::Async::Tasks::WaitWhile(std::move(stillLoading));
//
// Captures by reference ([&]) and temporaries made by a constructor or function call are not affected.

#include "engine/async/Exceptions.h"
#include "engine/async/FramePool.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Async {

enum class TaskStatus { Running, Succeeded, Faulted, Canceled };

template <typename T>
class Task;

namespace Detail {

// What a task's handles, its coroutine and its awaiters share. Main thread only.
class TaskStateBase {
public:
    using Callback = std::function<void(const TaskStateBase&)>;

    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    TaskStatus Status() const { return _status; }
    [[nodiscard]] bool IsCompleted() const { return _status != TaskStatus::Running; }
    const std::exception_ptr& Exception() const { return _exception; }

    void AddContinuation(std::coroutine_handle<> awaiter);
    // Runs at once when the task has completed already.
    void AddCallback(Callback callback);

    void Succeed() { Finish(TaskStatus::Succeeded, nullptr); }
    // An escaped cancellation error ends the task cancelled, any other error faulted.
    void FailWith(std::exception_ptr error);
    void Finish(TaskStatus status, std::exception_ptr error);

    void ThrowIfNotCompleted() const;
    void RethrowIfFailed() const;
    // The coroutine that would have completed this state was destroyed (the pump's teardown): nothing will
    // ever resume the frames that wait here, so they are destroyed too.
    void Abandon();

private:
    struct Continuation {
        std::coroutine_handle<> Handle;
        Callback Then;
    };

    // Appends to the continuations after _first: the first of them waits in _next, the rest in _more, so a
    // task with one awaiter and one callback (a fire-and-forget task that suspends) allocates nothing.
    void Append(Continuation next);

    TaskStatus _status = TaskStatus::Running;
    std::exception_ptr _exception;
    // Most tasks have one awaiter; keep it out of the vector.
    std::coroutine_handle<> _first;
    Continuation _next;
    std::vector<Continuation> _more;
};

template <typename T>
class TaskState final : public TaskStateBase {
public:
    template <typename U>
    void SetValue(U&& value)
    {
        _value.emplace(std::forward<U>(value));
    }
    const T& Value() const { return *_value; }
    T& Value() { return *_value; }

private:
    std::optional<T> _value;
};

template <>
class TaskState<void> final : public TaskStateBase {};

// A task's shared state, in one pooled block with its reference counts.
template <typename T>
std::shared_ptr<TaskState<T>> MakeState()
{
    return std::allocate_shared<TaskState<T>>(FrameAllocator<TaskState<T>>{});
}

template <typename T>
class TaskPromise;

template <typename T>
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise<T>> handle) noexcept
    {
        auto& promise = handle.promise();
        auto state = std::move(promise._state);
        auto error = std::move(promise._error);
        // Free the frame (parameters included) before anyone continues.
        handle.destroy();
        if (error) {
            state->FailWith(std::move(error));
        } else {
            state->Succeed();
        }
    }
    void await_resume() const noexcept {}
};

template <typename T>
class TaskPromiseBase {
public:
    TaskPromiseBase() = default;
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase()
    {
        if (_state) {
            _state->Abandon();
        }
    }

    // Frames come from the runtime's pooled blocks: a task made where one of its kind ended before costs
    // no heap allocation.
    static void* operator new(std::size_t size) { return AllocateFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }

    Task<T> get_return_object();
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter<T> final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { _error = std::current_exception(); }

protected:
    friend struct FinalAwaiter<T>;
    std::shared_ptr<TaskState<T>> _state;
    std::exception_ptr _error;
};

template <typename T>
class TaskPromise final : public TaskPromiseBase<T> {
public:
    template <typename U>
    void return_value(U&& value)
    {
        this->_state->SetValue(std::forward<U>(value));
    }
};

template <>
class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    void return_void() const noexcept {}
};

template <typename T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state))
    {
        if (!_state) {
            throw std::logic_error("Task: awaiting an empty task");
        }
    }
    bool await_ready() const noexcept { return _state->IsCompleted(); }
    void await_suspend(std::coroutine_handle<> awaiter) const { _state->AddContinuation(awaiter); }
    T await_resume() const
    {
        _state->RethrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            return _state->Value();
        }
    }

private:
    std::shared_ptr<TaskState<T>> _state;
};

} // namespace Detail

template <typename T = void>
class [[nodiscard]] Task {
public:
    using promise_type = Detail::TaskPromise<T>;
    using ValueType = T;

    // An empty handle: not a task. Only assignment makes it useful.
    Task() = default;
    explicit Task(std::shared_ptr<Detail::TaskState<T>> state) : _state(std::move(state)) {}

    [[nodiscard]] bool IsValid() const { return _state != nullptr; }
    TaskStatus Status() const { return State().Status(); }
    [[nodiscard]] bool IsCompleted() const { return State().IsCompleted(); }
    [[nodiscard]] bool IsCompletedSuccessfully() const { return State().Status() == TaskStatus::Succeeded; }
    [[nodiscard]] bool IsFaulted() const { return State().Status() == TaskStatus::Faulted; }
    [[nodiscard]] bool IsCanceled() const { return State().Status() == TaskStatus::Canceled; }
    // The error of a faulted or cancelled task, else null.
    std::exception_ptr Exception() const { return State().Exception(); }

    // The value of a finished task, or its error rethrown. Reading it early is a programming error: the main
    // thread cannot block on work that needs later frames, so it raises std::logic_error instead.
    decltype(auto) Result() const
    {
        State().ThrowIfNotCompleted();
        State().RethrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(_state->Value());
        }
    }

    // Calls back once the task has completed (at once if it has), before later awaiters resume.
    void OnCompleted(std::function<void(const Task&)> callback) const
    {
        (void)State();
        _state->AddCallback([task = *this, callback = std::move(callback)](const Detail::TaskStateBase&) {
            callback(task);
        });
    }

    Detail::TaskAwaiter<T> operator co_await() const { return Detail::TaskAwaiter<T>(_state); }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    static Task FromResult(U value)
    {
        auto state = Detail::MakeState<T>();
        state->SetValue(std::move(value));
        state->Succeed();
        return Task(std::move(state));
    }
    static Task CompletedTask()
        requires std::is_void_v<T>
    {
        auto state = Detail::MakeState<T>();
        state->Succeed();
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error)
    {
        auto state = Detail::MakeState<T>();
        state->Finish(TaskStatus::Faulted, std::move(error));
        return Task(std::move(state));
    }
    static Task FromCanceled(CancellationToken token = {})
    {
        auto state = Detail::MakeState<T>();
        state->Finish(TaskStatus::Canceled,
                      std::make_exception_ptr(TaskCanceledException("A task was canceled.", std::move(token))));
        return Task(std::move(state));
    }

    // For the engine's own awaitables and combinators.
    const std::shared_ptr<Detail::TaskState<T>>& SharedState() const { return _state; }

private:
    const Detail::TaskState<T>& State() const
    {
        if (!_state) {
            throw std::logic_error("Task: the handle is empty");
        }
        return *_state;
    }

    std::shared_ptr<Detail::TaskState<T>> _state;
};

template <typename T>
Task<T> Detail::TaskPromiseBase<T>::get_return_object()
{
    _state = MakeState<T>();
    return Task<T>(_state);
}

} // namespace Engine::Async
