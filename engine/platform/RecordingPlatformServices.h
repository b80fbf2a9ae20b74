/*
 * Answers queries from public fields and stored settings without touching the device, so a test
 * sets the fields, runs the code and reads back the counter and lists. Sleep timeout, frame rate
 * and the haptics switch keep only the last value set, while quits are counted and addresses and
 * haptics are appended in call order.
 */
#pragma once

#include "engine/platform/IPlatformServices.h"

#include <string>
#include <vector>

namespace Engine::Platform {

// Platform services for tests: keeps every request and answers with what the test configured.
class RecordingPlatformServices final : public IPlatformServices {
public:
    void Quit() override { ++QuitRequests; }
    bool OpenUrl(std::string_view url) override
    {
        // Recorded before the check, so a refused address shows up here but not in OpenedUrls.
        AttemptedUrls.emplace_back(url);
        if (!IsOpenableUrl(url)) {
            return false;
        }
        OpenedUrls.emplace_back(url);
        return true;
    }
    void SetSleepTimeout(int timeout) override { _sleepTimeout = timeout; }
    int SleepTimeout() const override { return _sleepTimeout; }
    void SetTargetFrameRate(int framesPerSecond) override { _targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const override { return _targetFrameRate; }
    NetworkReachability Reachability() const override { return NetworkState; }
    void SetHapticsEnabled(bool enabled) override { _hapticsEnabled = enabled; }
    bool HapticsEnabled() const override { return _hapticsEnabled; }
    void PlayHaptic(HapticKind kind) override
    {
        // A haptic asked for while haptics are off is dropped, not held until they are on again.
        if (_hapticsEnabled) {
            Haptics.push_back(kind);
        }
    }
    std::string Locale() const override { return LocaleTag; }

    int QuitRequests = 0;
    std::vector<std::string> AttemptedUrls;
    std::vector<std::string> OpenedUrls;
    std::vector<HapticKind> Haptics;
    NetworkReachability NetworkState = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string LocaleTag = "en";

private:
    int _sleepTimeout = SleepTimeoutSystemSetting;
    int _targetFrameRate = TargetFrameRateDefault;
    bool _hapticsEnabled = true;
};

} // namespace Engine::Platform
