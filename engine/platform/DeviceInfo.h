#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Engine::Platform {

// What the game may ask about the machine. Every fact has a default for when the system does not say.
struct DeviceFacts {
    static constexpr std::int64_t DefaultSystemMemoryMegabytes = 2048;
    static constexpr const char* DefaultOperatingSystem = "Linux";
    static constexpr const char* DefaultProcessorType = "Unknown processor";
    static constexpr int DefaultProcessorCount = 1;
    static constexpr const char* DefaultGraphicsDeviceName = "Null Device";
    static constexpr int DefaultScreenWidth = 1920;
    static constexpr int DefaultScreenHeight = 1080;
    static constexpr float DefaultScreenDpi = 96.0f;
    static constexpr const char* DefaultDeviceUniqueIdentifier = "00000000000000000000000000000000";

    std::int64_t SystemMemoryMegabytes = DefaultSystemMemoryMegabytes;
    std::string OperatingSystem = DefaultOperatingSystem;
    std::string ProcessorType = DefaultProcessorType;
    int ProcessorCount = DefaultProcessorCount;
    std::string GraphicsDeviceName = DefaultGraphicsDeviceName;
    int ScreenWidth = DefaultScreenWidth;
    int ScreenHeight = DefaultScreenHeight;
    float ScreenDpi = DefaultScreenDpi;
    // The machine's own identifier (/etc/machine-id).
    std::string DeviceUniqueIdentifier = DefaultDeviceUniqueIdentifier;

    bool operator==(const DeviceFacts&) const = default;
};

// Where the facts come from; the default reads /proc, /etc/os-release and uname. Tests pass their own.
struct DeviceFactsSource {
    std::function<std::optional<std::string>(const char* path)> ReadFile;
    // The kernel's name, release and machine ("Linux 6.1.0 x86_64").
    std::function<std::optional<std::string>()> Kernel;
    std::function<int()> ProcessorCount;

    static DeviceFactsSource System();
};

// The device facts of this run. They are read from the system the first time they are asked for; the
// window backend reports the screen and the graphics device when it has them; tests may override them.
class DeviceInfo {
public:
    static const DeviceFacts& Facts();
    static void Override(DeviceFacts facts);
    // Forgets overrides and reports; the next read asks the system again.
    static void Reset();
    static void SetScreen(int width, int height, float dpi);
    static void SetGraphicsDeviceName(std::string name);

    static DeviceFacts Read(const DeviceFactsSource& source);

private:
    static DeviceFacts& State();
    static inline bool _known = false;
};

} // namespace Engine::Platform
