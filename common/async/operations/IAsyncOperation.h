#pragma once

#include "common/async/operations/IOperationResult.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace Quorin::Common::Async::Operations {

// A service that initialises asynchronously and reports through a result.
template <typename T = void>
class IAsyncOperation {
public:
    virtual ~IAsyncOperation() = default;
    virtual Engine::Async::Task<ResultPtr<T>> InitializeAsync(Engine::Async::CancellationToken token) = 0;
};

} // namespace Quorin::Common::Async::Operations
