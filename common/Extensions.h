#pragma once

#include "common/async/wrappers/ResourceRequestTask.h"
#include "engine/async/CancellationToken.h"

namespace Quorin::Common {

class Extensions {
public:
    template <typename T>
    static Async::Wrappers::ResourceRequestTask<T> ToTask(std::shared_ptr<Engine::Async::ResourceRequest> request)
    {
        return Async::Wrappers::ResourceRequestTask<T>(std::move(request));
    }

    // A token cancelled as soon as either one is.
    static Engine::Async::CancellationToken LinkTo(const Engine::Async::CancellationToken& token,
                                                   const Engine::Async::CancellationToken& target)
    {
        return Engine::Async::CancellationTokenSource::CreateLinkedToken({token, target});
    }

    // The same with a scene component's destruction token (cancelled when the component is destroyed).
    template <typename TComponent>
        requires requires(const TComponent& component) {
            { component.DestroyCancellationToken() } -> std::convertible_to<Engine::Async::CancellationToken>;
        }
    static Engine::Async::CancellationToken LinkTo(const TComponent& component,
                                                   const Engine::Async::CancellationToken& target)
    {
        return LinkTo(component.DestroyCancellationToken(), target);
    }
};

} // namespace Quorin::Common
