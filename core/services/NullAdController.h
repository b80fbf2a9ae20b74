#pragma once

#include "core/services/IAdController.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Core {

// The simulated ad controller: loading takes `_loadingTime` seconds of game time and a video is an
// image shown for `_adTime` seconds. It never fails, and once loaded it stays ready.
class NullAdController final : public Engine::Scene::Component, public IAdController {
public:
    static constexpr float DefaultLoadingTime = 5.0f;

    NullAdController() = default;
    NullAdController(Engine::Scene::GameObject* adImage, float adTime, float loadingTime = DefaultLoadingTime)
        : _adImage(adImage), _adTime(adTime), _loadingTime(loadingTime)
    {
    }

    void ShowRewarded(std::function<void()> onShowed, std::function<void()> onFailed) override;
    void TryLoadAd(std::function<void()> onLoaded) override;
    bool IsRewardReady() override { return _ready; }

    bool IsAdImageShown() const;

    // Template fields: "AdImage" (the image's object), "AdTime" and "LoadingTime" in seconds.
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;

private:
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _adImage;
    float _adTime = 0.0f;
    float _loadingTime = DefaultLoadingTime;
    std::function<void()> _onSuccess;
    std::function<void()> _onFail;
    bool _ready = false;

    void SetAdImageShown(bool shown);
    static Engine::Async::Task<> LoadRoutine(Engine::Scene::WeakRef<NullAdController> self, float seconds,
                                             std::function<void()> onLoaded);
    static Engine::Async::Task<> ShowRoutine(Engine::Scene::WeakRef<NullAdController> self, float seconds);
};

} // namespace Orv::Core
