#pragma once

#include "engine/platform/IPlatformServices.h"

namespace Orv::Core {

// Turns the haptics facility on or off as a whole.
class VibrationManager {
public:
    explicit VibrationManager(Engine::Platform::IPlatformServices& platform) : _platform(platform) {}

    void SetVibrationOn(bool on)
    {
        _vibrationOn = on;
        _platform.SetHapticsEnabled(on);
    }

    bool VibrationOn() const { return _vibrationOn; }

private:
    Engine::Platform::IPlatformServices& _platform;
    bool _vibrationOn = false;
};

} // namespace Orv::Core
