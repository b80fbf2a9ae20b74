#pragma once

#include "common/identity/IApplicationIdentity.h"

#include <memory>

namespace Quorin::Application::Identity {

// One request at a time over the platform's identity: a new request cancels the wait of one still
// running here. Every error becomes a failed result ("TaskCanceledException", "OperationCanceledException"
// or "Unexpected exception: ..."); nothing raises out of it. It must outlive its requests.
class PlatformIdentity final : public IApplicationIdentity {
public:
    // Over the identity of the platform the game is built for.
    PlatformIdentity();
    explicit PlatformIdentity(std::unique_ptr<IApplicationIdentity> identity);

    Engine::Async::Task<IdentityResult> RequestAsync(Engine::Async::CancellationToken token, TimeSpan timeout) override;

private:
    static std::unique_ptr<IApplicationIdentity> Create();

    std::unique_ptr<IApplicationIdentity> _identity;
    Engine::Async::CancellationTokenSource _source;
};

} // namespace Quorin::Application::Identity
