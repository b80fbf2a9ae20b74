#pragma once

#include "core/services/SharedData.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Engine::Ecs {
class SystemGroup;
}
namespace Orv::Ui {
class LoadingScreen;
class ScreenController;
}

namespace Orv::Core {

class AnalyticsManager;
class ConfigManager;
class InternetConnectionManager;
class PurchaseManager;
class SettingsManager;

// The lobby scene's starter: a world of two systems that shows the lobby screen and serves its requests.
class LobbyWorldStarter final : public Engine::Scene::Component {
public:
    LobbyWorldStarter();
    ~LobbyWorldStarter() override;
    Engine::Ecs::SystemGroup* Systems() const { return _systems.get(); }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    ConfigManager* _configManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
    InternetConnectionManager* _internetConnectionManager = nullptr;
    PurchaseManager* _purchaseManager = nullptr;
    Orv::Ui::ScreenController* _screenController = nullptr;
    Orv::Ui::LoadingScreen* _loadingScreen = nullptr;
    SettingsManager* _settingsManager = nullptr;
    std::unique_ptr<Engine::Ecs::SystemGroup> _systems;
    std::unique_ptr<SharedData> _sharedData;
};

} // namespace Orv::Core
