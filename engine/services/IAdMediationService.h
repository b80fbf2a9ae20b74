#pragma once

#include "engine/services/Notification.h"

#include <string>
#include <string_view>

namespace Engine::Services {

// The advertising mediation SDK as the game sees it: initialise with the SDK key, then load, test and
// show rewarded videos by ad unit id. Results arrive only through the notifications.
class IAdMediationService {
public:
    virtual ~IAdMediationService() = default;

    virtual void SetSdkKey(std::string_view sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    [[nodiscard]] virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewardedAd(std::string_view adUnitId) = 0;

    Notification<> SdkInitialized;
    Notification<const std::string&> RewardedAdLoaded;
    Notification<const std::string&, int> RewardedAdLoadFailed;
    Notification<const std::string&> RewardedAdReceivedReward;
    Notification<const std::string&> RewardedAdHidden;
    Notification<const std::string&, int> RewardedAdDisplayFailed;
};

} // namespace Engine::Services
