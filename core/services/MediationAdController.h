#pragma once

#include "core/services/AdConfig.h"
#include "core/services/IAdController.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/services/IAdMediationService.h"

#include <functional>
#include <string>

namespace Orv::Core {

// Rewarded videos through the advertising mediation SDK. Failed loads are retried after 2, 4 and 8
// seconds before the load counts as finished without a video. The SDK must outlive the controller.
class MediationAdController final : public Engine::Scene::Component, public IAdController {
public:
    // Loads the configuration asset at an address (the installer passes the asset manager's load).
    using ConfigLoader = std::function<Engine::Async::Task<AdConfig>(const std::string& address)>;

    MediationAdController(Engine::Services::IAdMediationService& sdk, ConfigLoader loadConfig, std::string adConfigPath)
        : _sdk(sdk), _loadConfig(std::move(loadConfig)), _adConfigPath(std::move(adConfigPath))
    {
    }
    ~MediationAdController() override;

    // Nobody awaits it; the SDK answers through its notifications.
    Engine::Async::Task<> InitializeAds();

    void ShowRewarded(std::function<void()> onShowed, std::function<void()> onFailed) override;
    void TryLoadAd(std::function<void()> onLoadFinished) override;
    bool IsRewardReady() override;

    int RetryAttempt() const { return _retryAttempt; }
    const AdConfig& Config() const { return _config; }

private:
    using Token = Engine::Services::Notification<>::Token;

    Engine::Services::IAdMediationService& _sdk;
    ConfigLoader _loadConfig;
    std::string _adConfigPath;
    AdConfig _config;
    int _retryAttempt = 0;
    int _maxTries = 2;
    bool _listeningToVideos = false;
    std::function<void()> _onSuccess;
    std::function<void()> _onFail;
    std::function<void()> _onLoadFinished;
    std::vector<std::function<void()>> _unsubscribe;

    void OnSdkInitialized();
    void LoadRewardedAd();
    void OnRewardedAdLoaded(const std::string& unit);
    void OnRewardedAdLoadFailed(const std::string& unit, int error);
    void OnRewardedAdReceivedReward(const std::string& unit);
    void OnRewardedAdHidden(const std::string& unit);
    void OnRewardedAdDisplayFailed(const std::string& unit, int error);
    void FinishLoad();
    void Fail();
    static Engine::Async::Task<> RetryAfter(Engine::Scene::WeakRef<MediationAdController> self, double seconds);

    template <typename... Args, typename Handler>
    void Listen(Engine::Services::Notification<Args...>& notification, Handler handler)
    {
        const auto token = notification.Subscribe(std::move(handler));
        _unsubscribe.push_back([&notification, token] { notification.Unsubscribe(token); });
    }
};

} // namespace Orv::Core
