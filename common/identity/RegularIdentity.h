#pragma once

#include "common/identity/IApplicationIdentity.h"

namespace Quorin::Application::Identity {

// For builds without the identity plugin: answers at once with the device's own identifier.
class RegularIdentity final : public IApplicationIdentity {
public:
    Engine::Async::Task<IdentityResult> RequestAsync(Engine::Async::CancellationToken token, TimeSpan timeout) override;
};

} // namespace Quorin::Application::Identity
