#pragma once

#include "engine/scene/Component.h"

#include <functional>

namespace Permisa {

// Hands a result from wherever it was produced to the main thread: the callback runs at the next late
// update after SetReadyToCallback, once, and then the dispatcher's object is destroyed. Not used by the
// flow on this platform.
class SettingsCMPMainThreadCallbackDispatcher final : public Engine::Scene::Component {
public:
    void SetCallback(std::function<void(bool)> callback) { _callback = std::move(callback); }
    void SetReadyToCallback(bool result)
    {
        _callbackResult = result;
        _readyToCallback = true;
    }
    bool ReadyToCallback() const { return _readyToCallback; }

protected:
    void LateUpdate() override;

private:
    std::function<void(bool)> _callback;
    bool _readyToCallback = false;
    bool _callbackResult = false;
};

} // namespace Permisa
