#include "core/LobbyWorldStarter.h"

#include "core/config/ConfigManager.h"
#include "core/services/AnalyticsManager.h"
#include "engine/ecs/SystemGroup.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/PurchaseManager.h"
#include "core/services/SettingsManager.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenController.h"
#include "engine/ecs/World.h"
#include "engine/serialize/FieldVisitor.h"
#include "ui/ScreenSystem.h"
#include "ui/ShowLobbyScreenSystem.h"

namespace Orv::Core {

LobbyWorldStarter::LobbyWorldStarter() = default;
LobbyWorldStarter::~LobbyWorldStarter() = default;

void LobbyWorldStarter::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor.Inject("ConfigManager", _configManager);
    visitor.Inject("AnalyticsManager", _analyticsManager);
    visitor.Inject("InternetConnectionManager", _internetConnectionManager);
    visitor.Inject("PurchaseManager", _purchaseManager);
    visitor.Inject("ScreenController", _screenController);
    visitor.Inject("LoadingScreen", _loadingScreen);
    visitor.Inject("SettingsManager", _settingsManager);
}

void LobbyWorldStarter::Start()
{
    if (_analyticsManager != nullptr) {
        _analyticsManager->TechStep(AnalyticsParams::TechStep::scene_loaded);
    }
    _sharedData = std::make_unique<SharedData>();
    _sharedData->GlobalConfigStorage = _configManager != nullptr ? _configManager->Configs().get() : nullptr;
    _sharedData->AnalyticsManager = _analyticsManager;
    _sharedData->InternetConnectionManager = _internetConnectionManager;
    _sharedData->ScreenController = _screenController;
    _sharedData->Loading = _loadingScreen;
    _sharedData->PurchaseManager = _purchaseManager;
    _sharedData->SettingsManager = _settingsManager;
    _systems = std::make_unique<Engine::Ecs::SystemGroup>(Engine::Ecs::World::Create(), _sharedData.get());
    _systems->Add<Orv::Ui::ShowLobbyScreenSystem>();
    _systems->Add<Orv::Ui::ScreenSystem>();
    _systems->Init();
}

void LobbyWorldStarter::Update()
{
    if (_systems) {
        _systems->Run();
    }
}

void LobbyWorldStarter::OnDestroy()
{
    if (_systems) {
        auto world = _systems->GetWorldPtr();
        _systems->Destroy();
        world->Destroy();
        _systems.reset();
    }
}

} // namespace Orv::Core
