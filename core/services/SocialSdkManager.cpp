/*
 * Activates the app at once if the SDK is already initialized, otherwise from a callback that
 * captures this, so the manager must still exist when it runs.
 */
#include "core/services/SocialSdkManager.h"

#include "engine/core/Log.h"
#include "engine/services/ISocialService.h"

namespace Orv::Core {

void SocialSdkManager::Init()
{
    if (_social.IsInitialized()) {
        _social.ActivateApp();
        return;
    }
    _social.Init([this] { InitCallback(); });
}

void SocialSdkManager::InitCallback()
{
    if (_social.IsInitialized()) {
        _social.ActivateApp();
    } else {
        Engine::Core::Log::Error(InitFailedMessage);
    }
}

} // namespace Orv::Core
