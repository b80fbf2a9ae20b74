#pragma once

#include "common/TimeSpan.h"
#include "common/async/operations/OperationResult.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

#include <string>

namespace Quorin::Application::Identity {

using Quorin::Common::TimeSpan;
// The identifier on success; on failure an empty identifier and the reason.
using IdentityResult = Quorin::Common::Async::Operations::ResultPtr<std::string>;

class IApplicationIdentity {
public:
    virtual ~IApplicationIdentity() = default;
    // Never raises to the caller of the identity request's top layers; see PlatformIdentity.
    virtual Engine::Async::Task<IdentityResult> RequestAsync(Engine::Async::CancellationToken token, TimeSpan timeout) = 0;
};

inline IdentityResult FailedIdentity(std::string message)
{
    return std::make_shared<const Quorin::Common::Async::Operations::OperationResult<std::string>>(std::string(), false,
                                                                                               std::move(message));
}

} // namespace Quorin::Application::Identity
