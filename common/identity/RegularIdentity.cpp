/*
 * Answers an identity request from the device facts with a task that is already completed, so the
 * token and the timeout go unused.
 */
#include "common/identity/RegularIdentity.h"

#include "engine/platform/DeviceInfo.h"

namespace Quorin::Application::Identity {

Engine::Async::Task<IdentityResult> RegularIdentity::RequestAsync(Engine::Async::CancellationToken, TimeSpan)
{
    return Engine::Async::Task<IdentityResult>::FromResult(
        std::make_shared<const Common::Async::Operations::OperationResult<std::string>>(
            Engine::Platform::DeviceInfo::Facts().DeviceUniqueIdentifier));
}

} // namespace Quorin::Application::Identity
