#pragma once

#include "common/async/wrappers/AsyncOperationTask.h"

#include <memory>

namespace Quorin::Common::Async::Wrappers {

// Awaits a resource request and yields its asset as T (null stays null; another type is an error).
template <typename T>
class ResourceRequestTask final : public AsyncOperationTask<Engine::Async::ResourceRequest, std::shared_ptr<T>> {
public:
    explicit ResourceRequestTask(std::shared_ptr<Engine::Async::ResourceRequest> request)
        : AsyncOperationTask<Engine::Async::ResourceRequest, std::shared_ptr<T>>(std::move(request))
    {
    }

protected:
    using Base = AsyncOperationTask<Engine::Async::ResourceRequest, std::shared_ptr<T>>;
    std::shared_ptr<T> GetResult(Engine::Async::ResourceRequest& request) override { return request.Asset<T>(); }
    std::unique_ptr<Base> Clone() const override { return std::make_unique<ResourceRequestTask>(*this); }
};

} // namespace Quorin::Common::Async::Wrappers
