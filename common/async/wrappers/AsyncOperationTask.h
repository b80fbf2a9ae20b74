#pragma once

#include "common/async/IAwaitable.h"
#include "engine/async/AsyncOperation.h"
#include "engine/async/Awaitables.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace Quorin::Common::Async::Wrappers {

// Makes an engine operation awaitable: each GetAwaiter starts a task that polls once per frame until the
// operation reported completion, then maps it to the result (an error there is logged by the awaiter and
// replaced by the default value). Every awaiter stands alone: its polling task owns a copy of the wrapper
// (made by Clone), so the wrapper may go before the operation ends, as a temporary from ToTask does.
template <typename TOperation, typename TResult>
class AsyncOperationTask : public IAwaitable<TResult> {
public:
    Awaiters::AsyncAwaiter<TResult> GetAwaiter() final
    {
        return Awaiters::AsyncAwaiter<TResult>(Poll(std::shared_ptr<AsyncOperationTask>(Clone())));
    }

protected:
    explicit AsyncOperationTask(std::shared_ptr<Engine::Async::AsyncOperation> operation)
        : _operation(std::move(operation))
    {
        if (!_operation) {
            throw std::invalid_argument("AsyncOperationTask: no operation");
        }
        _operation->AddCompleted([completed = _completed](Engine::Async::AsyncOperation&) { completed->store(true); });
    }
    // Copies share the operation and its completion flag; the subscription above is made once.
    AsyncOperationTask(const AsyncOperationTask&) = default;
    AsyncOperationTask& operator=(const AsyncOperationTask&) = default;

    virtual TResult GetResult(TOperation& operation) = 0;
    // A copy of the concrete wrapper, owned by one polling task.
    virtual std::unique_ptr<AsyncOperationTask> Clone() const = 0;

private:
    static Engine::Async::Task<TResult> Poll(std::shared_ptr<AsyncOperationTask> self)
    {
        while (!self->_completed->load()) {
            co_await Engine::Async::NextFrame();
        }
        auto* operation = dynamic_cast<TOperation*>(self->_operation.get());
        if (operation == nullptr) {
            throw std::bad_cast();
        }
        co_return self->GetResult(*operation);
    }

    std::shared_ptr<Engine::Async::AsyncOperation> _operation;
    std::shared_ptr<std::atomic<bool>> _completed = std::make_shared<std::atomic<bool>>(false);
};

} // namespace Quorin::Common::Async::Wrappers
