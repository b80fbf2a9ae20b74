#include "core/GlobalMapWorldStarter.h"

#include "core/GameManager.h"
#include "core/GlobalMapController.h"
#include "core/GlobalMapSystem.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelHolderConfig.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/AudioManager.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/ecs/SystemGroup.h"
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
    shared.AnalyticsManager = self->_analyticsManager;
    shared.InternetConnectionManager = self->_internetConnectionManager;
    shared.ScreenController = self->_screenController;
    shared.Loading = self->_loadingScreen;
    shared.PurchaseManager = self->_purchaseManager;
    shared.SettingsManager = self->_settingsManager;
    // The level to play: the meta profile's once it is part of the build, the first level until then.
    std::string actualLevel;
    if (shared.GlobalConfigStorage->LevelHolderConfig) {
        if (const auto* first = shared.GlobalConfigStorage->LevelHolderConfig->FirstLevel()) {
            actualLevel = first->LevelId;
        }
    }
    self->_systems = std::make_unique<Engine::Ecs::SystemGroup>(Engine::Ecs::World::Create(), &shared);
    self->_systems->Add<GlobalMapSystem>(self->_controller, actualLevel);
    self->_systems->Add<Orv::Ui::ScreenSystem>();
    self->_systems->Init();
    if (self->_audioManager != nullptr && !self->_musicKey.empty()) {
        self->_audioManager->Load(self->_musicKey);
    }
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
