#pragma once

#include <string>
#include <string_view>

namespace Engine::Platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// The sleep timeout of the screen: a number of seconds, or one of these.
inline constexpr int SleepTimeoutNeverSleep = -1;
inline constexpr int SleepTimeoutSystemSetting = -2;

// The platform default target frame rate (the display's rate with vsync).
inline constexpr int TargetFrameRateDefault = -1;

enum class HapticKind { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

// What the game asks of the device it runs on. The desktop answers for real (DesktopPlatformServices);
// tests use RecordingPlatformServices, which keeps every request.
class IPlatformServices {
public:
    virtual ~IPlatformServices() = default;

    // Asks the application to end after the current frame.
    virtual void Quit() = 0;
    // Opens an http or https address in the browser; false (and nothing opened) for any other address.
    virtual bool OpenUrl(std::string_view url) = 0;

    virtual void SetSleepTimeout(int timeout) = 0;
    virtual int SleepTimeout() const = 0;

    // Frames per second the loop keeps to; TargetFrameRateDefault for the platform's own rate.
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual int TargetFrameRate() const = 0;

    virtual NetworkReachability Reachability() const = 0;

    virtual void SetHapticsEnabled(bool enabled) = 0;
    virtual bool HapticsEnabled() const = 0;
    virtual void PlayHaptic(HapticKind kind) = 0;

    // The user's language and region as a tag ("en-US", "de"); "en" when unknown.
    virtual std::string Locale() const = 0;
};

// Only http and https addresses with a host and no spaces or control characters may reach the browser.
[[nodiscard]] bool IsOpenableUrl(std::string_view url);

// "de_DE.UTF-8" -> "de-DE", "C" or empty -> "en".
std::string LocaleTagFromPosix(std::string_view posixLocale);

} // namespace Engine::Platform
