/*
 * Polls a ready flag in LateUpdate, runs the stored callback with the result, then destroys its
 * object, even if no callback was set.
 */
#include "core/consent/SettingsCMPMainThreadCallbackDispatcher.h"

#include "engine/scene/GameObject.h"

namespace Permisa {

void SettingsCMPMainThreadCallbackDispatcher::LateUpdate()
{
    if (!_readyToCallback) {
        return;
    }
    _readyToCallback = false;
    auto callback = std::move(_callback);
    _callback = nullptr;
    if (callback) {
        callback(_callbackResult);
    }
    Engine::Scene::GameObject::Destroy(&GetGameObject());
}

} // namespace Permisa
