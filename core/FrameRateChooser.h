#pragma once

#include <cstdint>
#include <string>

namespace Orv::Core {

// Picks the frame rate the device can hold: 30 on small or old devices, 60 otherwise.
class FrameRateChooser {
public:
    static constexpr std::int64_t MinMemoryMegabytes = 2100;
    static constexpr int LastSlowApiLevel = 28;

    static int GetFrameRate();
    static int GetFrameRate(std::int64_t systemMemoryMegabytes, const std::string& operatingSystem);
};

} // namespace Orv::Core
