#pragma once

#include "engine/platform/IPlatformServices.h"

#include <functional>
#include <string>

namespace Engine::Platform {

// The desktop's answers: the browser through SDL, the screen saver for the sleep timeout, network
// interfaces from /sys/class/net, the locale from the environment. Haptics have no device here; the
// requests are counted so a debug overlay can show them.
class DesktopPlatformServices final : public IPlatformServices {
public:
    struct Hooks {
        std::function<void()> Quit;
        // Called when the game changes the target frame rate (the window backend paces itself by it).
        std::function<void(int)> TargetFrameRateChanged;
        // Opens a checked address; defaults to SystemBrowser().
        std::function<bool(const std::string&)> OpenInBrowser;
    };

    explicit DesktopPlatformServices(Hooks hooks, std::string networkRoot = "/sys/class/net");

    void Quit() override;
    bool OpenUrl(std::string_view url) override;
    void SetSleepTimeout(int timeout) override;
    int SleepTimeout() const override { return _sleepTimeout; }
    void SetTargetFrameRate(int framesPerSecond) override;
    int TargetFrameRate() const override { return _targetFrameRate; }
    NetworkReachability Reachability() const override;
    void SetHapticsEnabled(bool enabled) override { _hapticsEnabled = enabled; }
    bool HapticsEnabled() const override { return _hapticsEnabled; }
    void PlayHaptic(HapticKind kind) override;
    std::string Locale() const override;

    int HapticRequests() const { return _hapticRequests; }

    // Opens addresses with xdg-open (through SDL), looked up on `searchPath` (the process's PATH when
    // empty). SDL reports success even when xdg-open is not there, so a missing one is caught here: the
    // opener logs why and returns false.
    static std::function<bool(const std::string&)> SystemBrowser(std::string searchPath = {});
    // The first `name` in a ':'-separated list of folders that is an executable file; empty when none is.
    static std::string FindProgram(const std::string& name, const std::string& searchPath);

private:
    Hooks _hooks;
    std::string _networkRoot;
    int _sleepTimeout = SleepTimeoutSystemSetting;
    int _targetFrameRate = TargetFrameRateDefault;
    bool _hapticsEnabled = true;
    int _hapticRequests = 0;
};

} // namespace Engine::Platform
