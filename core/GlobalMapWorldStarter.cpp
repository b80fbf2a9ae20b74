#include "core/GlobalMapWorldStarter.h"

#include "core/GameManager.h"
#include "core/GlobalMapController.h"
#include "core/GlobalMapSystem.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelHolderConfig.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/AudioManager.h"
#include "core/services/AudioSystem.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/ecs/SystemGroup.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/PurchaseManager.h"
#include "core/services/SettingsManager.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenController.h"
#include "engine/ecs/World.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/FieldVisitor.h"
#include "ui/ScreenSystem.h"

namespace Orv::Core {

GlobalMapWorldStarter::GlobalMapWorldStarter() = default;
GlobalMapWorldStarter::~GlobalMapWorldStarter() = default;

void GlobalMapWorldStarter::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MusicKey", _musicKey);
    visitor("Controller", _controller);
    visitor.Inject("ConfigManager", _configManager);
    visitor.Inject("AnalyticsManager", _analyticsManager);
    visitor.Inject("AudioManager", _audioManager);
    visitor.Inject("InternetConnectionManager", _internetConnectionManager);
    visitor.Inject("PlayerProfileManager", _playerProfileManager);
    visitor.Inject("MetaProfileManager", _metaProfileManager);
    visitor.Inject("PurchaseManager", _purchaseManager);
    visitor.Inject("ScreenController", _screenController);
    visitor.Inject("LoadingScreen", _loadingScreen);
    visitor.Inject("SettingsManager", _settingsManager);
    visitor.Inject("GameManager", _gameManager);
}

void GlobalMapWorldStarter::Start()
{
    Engine::Async::FireAndForget(StartWorld(this));
}

Engine::Async::Task<> GlobalMapWorldStarter::StartWorld(GlobalMapWorldStarter* self)
{
    Engine::Scene::WeakRef<GlobalMapWorldStarter> alive(self);
    while (self->_gameManager == nullptr || !self->_gameManager->Inited()) {
        co_await Engine::Async::NextFrame{};
        if (!alive) {
            co_return;
        }
    }
    if (self->_analyticsManager != nullptr) {
        self->_analyticsManager->TechStep(AnalyticsParams::TechStep::scene_loaded);
    }
    auto& shared = *(self->_sharedData = std::make_unique<SharedData>());
    shared.GlobalConfigStorage = self->_configManager->Configs().get();
    shared.PlayerProfileManager = self->_playerProfileManager;
    shared.MetaProfileManager = self->_metaProfileManager;
    shared.AnalyticsManager = self->_analyticsManager;
    shared.InternetConnectionManager = self->_internetConnectionManager;
    shared.ScreenController = self->_screenController;
    shared.Loading = self->_loadingScreen;
    shared.PurchaseManager = self->_purchaseManager;
    shared.SettingsManager = self->_settingsManager;
    std::string actualLevel;
    if (self->_metaProfileManager != nullptr) {
        self->_metaProfileManager->LoadData();
        if (const auto* level = self->_metaProfileManager->GetActualLevel({})) {
            actualLevel = level->LevelId;
        }
    }
    self->_systems = std::make_unique<Engine::Ecs::SystemGroup>(Engine::Ecs::World::Create(), &shared);
    self->_systems->Add<GlobalMapSystem>(self->_controller, actualLevel);
    // The audio system starts the map's music and, when the world is torn down, stops it.
    if (self->_audioManager != nullptr) {
        self->_systems->Add<AudioSystem>(*self->_audioManager, self->_musicKey);
    }
    self->_systems->Add<Orv::Ui::ScreenSystem>();
    self->_systems->Init();
}

void GlobalMapWorldStarter::Update()
{
    if (_systems) {
        _systems->Run();
    }
}

void GlobalMapWorldStarter::OnDestroy()
{
    if (_systems) {
        auto world = _systems->GetWorldPtr();
        _systems->Destroy();
        world->Destroy();
        _systems.reset();
    }
}

} // namespace Orv::Core
