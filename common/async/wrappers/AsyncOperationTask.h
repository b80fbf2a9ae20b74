#pragma once

#include "common/async/IAwaitable.h"
#include "engine/async/AsyncOperation.h"
#include "engine/async/Awaitables.h"

#include <atomic>
#include <memory>
#include <stdexcept>

namespace Quorin::Common::Async::Wrappers {

// Makes an engine operation awaitable: each GetAwaiter starts a task that polls once per frame until the
// operation reported completion, then maps it to the result (an error there is logged by the awaiter and
// replaced by the default value). The wrapper must outlive its awaiters, as it does in
// `co_await Extensions::ToTask<T>(request)`.
template <typename TOperation, typename TResult>
class AsyncOperationTask : public IAwaitable<TResult> {
public:
    Awaiters::AsyncAwaiter<TResult> GetAwaiter() final { return Awaiters::AsyncAwaiter<TResult>(Poll(this)); }

protected:
    explicit AsyncOperationTask(std::shared_ptr<Engine::Async::AsyncOperation> operation)
        : _operation(std::move(operation))
    {
        if (!_operation) {
            throw std::invalid_argument("AsyncOperationTask: no operation");
        }
        _operation->AddCompleted([completed = _completed](Engine::Async::AsyncOperation&) { completed->store(true); });
    }

    virtual TResult GetResult(TOperation& operation) = 0;

private:
    static Engine::Async::Task<TResult> Poll(AsyncOperationTask* self)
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
