#pragma once

#include "core/services/SharedData.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace Engine::Ecs {
class SystemGroup;
}
namespace Orv::Ui {
class LoadingScreen;
class ScreenController;
}

namespace Orv::Core {

class AnalyticsManager;
class AudioManager;
class ConfigManager;
class GameManager;
class GlobalMapController;
class InternetConnectionManager;
class PurchaseManager;
class SettingsManager;

// The map scene's starter: waits for the end of start-up, then runs a world of the map, its music and
// its screens.
class GlobalMapWorldStarter final : public Engine::Scene::Component {
public:
    GlobalMapWorldStarter();
    ~GlobalMapWorldStarter() override;
    Engine::Ecs::SystemGroup* Systems() const { return _systems.get(); }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::string _musicKey;
    GlobalMapController* _controller = nullptr;
    ConfigManager* _configManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
    AudioManager* _audioManager = nullptr;
    InternetConnectionManager* _internetConnectionManager = nullptr;
    PurchaseManager* _purchaseManager = nullptr;
    Orv::Ui::ScreenController* _screenController = nullptr;
    Orv::Ui::LoadingScreen* _loadingScreen = nullptr;
    SettingsManager* _settingsManager = nullptr;
    GameManager* _gameManager = nullptr;
    std::unique_ptr<Engine::Ecs::SystemGroup> _systems;
    std::unique_ptr<SharedData> _sharedData;

    static Engine::Async::Task<> StartWorld(GlobalMapWorldStarter* self);
};

} // namespace Orv::Core
