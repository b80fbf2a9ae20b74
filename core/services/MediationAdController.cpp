/*
 * Runs rewarded videos through the mediation SDK and reports each outcome through stored
 * callbacks. InitializeAds loads the configuration and starts the SDK, whose initialized event
 * subscribes the video handlers and requests the first ad. From then on SDK events drive
 * everything: they settle the pending show, finish the pending load or schedule a retry. A stored
 * callback is cleared before it is called, so it runs at most once.
 */
#include "core/services/MediationAdController.h"

#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Orv::Core {

MediationAdController::~MediationAdController()
{
    // The listeners capture this, so they must be gone before the controller is.
    for (auto& unsubscribe : _unsubscribe) {
        unsubscribe();
    }
}

Engine::Async::Task<> MediationAdController::InitializeAds()
{
    Engine::Scene::WeakRef<MediationAdController> self(this);
    AdConfig config = co_await _loadConfig(_adConfigPath);
    // The controller may be destroyed while the configuration loads, so no member is touched
    // before this check.
    if (!self) {
        co_return;
    }
    _config = std::move(config);
    // Subscribed before InitializeSdk so that a notification raised during that call is not
    // missed.
    Listen(_sdk.SdkInitialized, [this] { OnSdkInitialized(); });
    _sdk.SetSdkKey(_config.MediationSdkId);
    _sdk.InitializeSdk();
}

void MediationAdController::OnSdkInitialized()
{
    // A repeated initialized event would otherwise subscribe every handler again and handle each
    // video event twice.
    if (_listeningToVideos) {
        return;
    }
    _listeningToVideos = true;
    Listen(_sdk.RewardedAdLoaded, [this](const std::string& unit) { OnRewardedAdLoaded(unit); });
    Listen(_sdk.RewardedAdLoadFailed, [this](const std::string& unit, int error) { OnRewardedAdLoadFailed(unit, error); });
    Listen(_sdk.RewardedAdReceivedReward, [this](const std::string& unit) { OnRewardedAdReceivedReward(unit); });
    Listen(_sdk.RewardedAdHidden, [this](const std::string& unit) { OnRewardedAdHidden(unit); });
    Listen(_sdk.RewardedAdDisplayFailed,
           [this](const std::string& unit, int error) { OnRewardedAdDisplayFailed(unit, error); });
    LoadRewardedAd();
}

void MediationAdController::ShowRewarded(std::function<void()> onShowed, std::function<void()> onFailed)
{
    _onSuccess = std::move(onShowed);
    _onFail = std::move(onFailed);
    if (IsRewardReady()) {
        _sdk.ShowRewardedAd(_config.RewardedId);
    } else {
        // With no ad ready, onFailed runs before ShowRewarded returns and the success callback is
        // dropped.
        _onSuccess = nullptr;
        Fail();
    }
}

void MediationAdController::TryLoadAd(std::function<void()> onLoadFinished)
{
    _onLoadFinished = std::move(onLoadFinished);
    LoadRewardedAd();
}

bool MediationAdController::IsRewardReady()
{
    return _sdk.IsRewardedAdReady(_config.RewardedId);
}

void MediationAdController::LoadRewardedAd()
{
    _sdk.LoadRewardedAd(_config.RewardedId);
}

void MediationAdController::OnRewardedAdLoaded(const std::string&)
{
    _retryAttempt = 0;
    FinishLoad();
}

void MediationAdController::OnRewardedAdLoadFailed(const std::string& unit, int error)
{
    if (_retryAttempt <= _maxTries) {
        ++_retryAttempt;
        // The wait doubles with each attempt and stops growing at the sixth: 2, 4, 8, 16, 32, then
        // 64 seconds. The load callback stays pending during the retries.
        const double delay = std::pow(2.0, std::min(6, _retryAttempt));
        Engine::Core::Log::Info("Rewarded ad '{}' failed to load ({}); retrying in {} s", unit, error, delay);
        Engine::Async::FireAndForget(RetryAfter(this, delay));
        return;
    }
    // Giving up resets the counter, so the next requested load gets a full series of retries, and
    // the waiting caller is told that loading has ended.
    _retryAttempt = 0;
    FinishLoad();
}

void MediationAdController::OnRewardedAdReceivedReward(const std::string&)
{
    // Clearing the failure callback here keeps the hidden event that follows a rewarded video from
    // reporting a failure.
    _onFail = nullptr;
    // Forgotten once called, so that a repeated notification cannot grant the reward twice.
    auto onSuccess = std::move(_onSuccess);
    _onSuccess = nullptr;
    if (onSuccess) {
        onSuccess();
    }
}

void MediationAdController::OnRewardedAdHidden(const std::string&)
{
    LoadRewardedAd();
    _onSuccess = nullptr;
    // Does nothing after a reward, which has already cleared _onFail; a video closed without one
    // counts as failed.
    Fail();
}

void MediationAdController::OnRewardedAdDisplayFailed(const std::string&, int)
{
    _onSuccess = nullptr;
    Fail();
}

void MediationAdController::FinishLoad()
{
    auto onLoadFinished = std::move(_onLoadFinished);
    // Cleared before the call, because the callback may call TryLoadAd and store a new callback
    // that a later reset would erase.
    _onLoadFinished = nullptr;
    if (onLoadFinished) {
        onLoadFinished();
    }
}

void MediationAdController::Fail()
{
    // Taken out first for the same reason: the callback may start another ShowRewarded.
    auto onFail = std::move(_onFail);
    _onFail = nullptr;
    if (onFail) {
        onFail();
    }
}

Engine::Async::Task<> MediationAdController::RetryAfter(Engine::Scene::WeakRef<MediationAdController> self,
                                                        double seconds)
{
    co_await Engine::Async::Delay(seconds);
    // The weak reference lives in the coroutine and yields null if the controller was destroyed
    // during the delay, which ends the retry.
    if (MediationAdController* controller = self.Get()) {
        controller->LoadRewardedAd();
    }
}

} // namespace Orv::Core
