#pragma once

#include <functional>

namespace Orv::Core {

// Hides the rewarded-video provider from the advertising flow.
class IAdController {
public:
    virtual ~IAdController() = default;
    // Plays a rewarded video and calls one of the two callbacks when it ends.
    virtual void ShowRewarded(std::function<void()> onShowed, std::function<void()> onFailed) = 0;
    // Makes a video ready; the callback runs when loading has ended, successfully or not.
    virtual void TryLoadAd(std::function<void()> onLoadFinished) = 0;
    virtual bool IsRewardReady() = 0;
};

} // namespace Orv::Core
