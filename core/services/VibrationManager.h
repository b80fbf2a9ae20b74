#pragma once

#include <functional>

namespace Orv::Core {

// Turns the haptics facility on or off as a whole.
class VibrationManager {
public:
    using HapticsSwitch = std::function<void(bool enabled)>;

    explicit VibrationManager(HapticsSwitch haptics) : _haptics(std::move(haptics)) {}

    void SetVibrationOn(bool on)
    {
        _vibrationOn = on;
        if (_haptics) {
            _haptics(on);
        }
    }

    bool VibrationOn() const { return _vibrationOn; }

private:
    HapticsSwitch _haptics;
    bool _vibrationOn = false;
};

} // namespace Orv::Core
