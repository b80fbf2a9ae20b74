#pragma once

#include "core/services/AnalyticsParams.h"
#include "engine/ecs/SystemGroup.h"

#include <memory>
#include <string_view>

namespace Engine::Prefs {
class Preferences;
}

namespace Orv::Core {

class AnalyticsManager;
class IAdController;
class IAdFlowScreens;
class InternetConnectionManager;

// Serves rewarded-ad requests: honours the stored ads-off setting, checks the connection, pauses the
// game while a video loads and plays, reports the advertising events and publishes the outcome as a
// one-frame AdSuccessEvent or AdFailedEvent.
class AdSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr std::string_view AD_DATA = "ad_data";

    // The analytics and connection services come from the group's SharedData at initialisation.
    AdSystem(IAdController& adController, Engine::Prefs::Preferences& preferences, IAdFlowScreens& screens);
    ~AdSystem() override;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    IAdController& _adController;
    Engine::Prefs::Preferences& _preferences;
    IAdFlowScreens& _screens;
    AnalyticsManager* _analytics = nullptr;
    InternetConnectionManager* _connection = nullptr;
    std::weak_ptr<Engine::Ecs::World> _world;
    Engine::Ecs::Filter* _requests = nullptr;
    AnalyticsParams::AdPlacement _currentPlacement = AnalyticsParams::AdPlacement::none;
    // Callbacks of the controller arrive later; they find out through it whether the system is gone.
    std::shared_ptr<AdSystem*> _self;

    void Serve(std::int32_t entity);
    void ShowVideo();
    void LoadVideo();
    void OnLoaded();
    // The world the system runs on, or null once it was destroyed.
    Engine::Ecs::World* LiveWorld() const;
};

} // namespace Orv::Core
