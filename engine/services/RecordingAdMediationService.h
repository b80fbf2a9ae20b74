/*
 * Keeps a text entry for each command and answers the state queries from public fields that the
 * test fills in. The two sides are not linked: InitializeSdk leaves Initialized unchanged, and
 * LoadRewardedAd neither adds to ReadyUnits nor raises a notification.
 */
#pragma once

#include "engine/services/IAdMediationService.h"

#include <set>
#include <string>
#include <vector>

namespace Engine::Services {

// Test double: records calls as "Call(argument)"; the test decides readiness and raises the
// notifications itself.
class RecordingAdMediationService final : public IAdMediationService {
public:
    void SetSdkKey(std::string_view sdkKey) override { Calls.push_back("SetSdkKey(" + std::string(sdkKey) + ")"); }
    void InitializeSdk() override { Calls.push_back("InitializeSdk()"); }
    [[nodiscard]] bool IsInitialized() const override { return Initialized; }
    void LoadRewardedAd(std::string_view adUnitId) override
    {
        Calls.push_back("LoadRewardedAd(" + std::string(adUnitId) + ")");
    }
    [[nodiscard]] bool IsRewardedAdReady(std::string_view adUnitId) const override
    {
        // The set has no transparent comparator, so the lookup needs a real string. Queries leave
        // no entry in Calls.
        return ReadyUnits.find(std::string(adUnitId)) != ReadyUnits.end();
    }
    void ShowRewardedAd(std::string_view adUnitId) override
    {
        Calls.push_back("ShowRewardedAd(" + std::string(adUnitId) + ")");
    }

    bool Initialized = false;
    std::set<std::string> ReadyUnits;
    std::vector<std::string> Calls;
};

} // namespace Engine::Services
