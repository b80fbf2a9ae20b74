#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orv::Core {

// What the device reports for the "tech_data" event.
struct DeviceFacts {
    int RamMegabytes = 0;
    std::string GpuName;
    std::string CpuName;
    int CpuCores = 0;
    int CpuFrequencyMhz = 0;
    std::string Resolution;
    float DensityDpi = 0.0f;
};

// The figures of other services that analytics events read at the moment they are built: the activity
// time, the profiles, the resource keys of the configuration, the device and the network. The
// installer adapts the real services to it.
class IAnalyticsSources {
public:
    virtual ~IAnalyticsSources() = default;
    // Total application activity time in seconds.
    virtual std::int64_t FullActivityTime() const = 0;
    // Waves passed in the player profile.
    virtual int WavesPassed() const = 0;
    // The player profile's resources, in the profile's order.
    virtual std::vector<std::pair<std::string, int>> Resources() const = 0;
    virtual std::string SoftCurrencyKey() const = 0;
    virtual std::string HardCurrencyKey() const = 0;
    virtual std::string TowerCurrencyKeyMask() const = 0;
    // Id of the level to play next, from the meta profile.
    virtual std::string ActualLevelId() const = 0;
    virtual DeviceFacts Device() const = 0;
    // Any network reachability at all.
    virtual bool IsConnected() const = 0;
};

} // namespace Orv::Core
