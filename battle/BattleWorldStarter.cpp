#include "battle/BattleWorldStarter.h"

#include "battle/IBattleSystems.h"
#include "battle/LateFrameCaller.h"
#include "battle/SceneData.h"
#include "combat/TargetHelper.h"
#include "core/GameManager.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/config/LevelHolderConfig.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/ConditionChecker.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/ApplicationActivityManager.h"
#include "core/services/AudioManager.h"
#include "core/services/IAdController.h"
#include "core/services/ISpriteManager.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/PurchaseManager.h"
#include "core/services/SettingsManager.h"
#include "engine/prefs/Preferences.h"
#include "tutorial/TutorialManager.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenController.h"
#include "core/services/IResourceManager.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "tutorial/ITutorialLoop.h"
#include "tutorial/TutorialSceneLinksHandler.h"

#include <stdexcept>

namespace Orv::Battle {

BattleWorldStarter::BattleWorldStarter() = default;
BattleWorldStarter::~BattleWorldStarter() = default;

void BattleWorldStarter::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("SceneData", _sceneData);
    visitor("MusicKey", _musicKey);
    visitor("LevelId", _levelId);
    visitor.Inject("ConfigManager", _configManager);
    visitor.Inject("AnalyticsManager", _analyticsManager);
    visitor.Inject("PlayerProfileManager", _playerProfileManager);
    visitor.Inject("MetaProfileManager", _metaProfileManager);
    visitor.Inject("AudioManager", _audioManager);
    visitor.Inject("AdController", _adController);
    visitor.Inject("InternetConnectionManager", _internetConnectionManager);
    visitor.Inject("PurchaseManager", _purchaseManager);
    visitor.Inject("ScreenController", _screenController);
    visitor.Inject("LoadingScreen", _loadingScreen);
    visitor.Inject("ResourceManager", _resourceManager);
    visitor.Inject("SpriteManager", _spriteManager);
    visitor.Inject("SettingsManager", _settingsManager);
    visitor.Inject("ConditionChecker", _conditionChecker);
    visitor.Inject("GameManager", _gameManager);
    visitor.Inject("ApplicationActivityManager", _applicationActivityManager);
    visitor.Inject("TutorialManager", _tutorialManager);
    visitor.Inject("Preferences", _preferences);
    visitor.Inject("BattleSystems", _systemTable);
}

Engine::Ecs::World* BattleWorldStarter::World() const { return _inited ? _world.get() : nullptr; }

void BattleWorldStarter::Start()
{
    Engine::Async::FireAndForget(StartSequence(this));
}

Engine::Async::Task<> BattleWorldStarter::StartSequence(BattleWorldStarter* self)
{
    Engine::Scene::WeakRef<BattleWorldStarter> alive(self);
    while (self->_gameManager == nullptr || !self->_gameManager->Inited()) {
        co_await Engine::Async::NextFrame{};
        if (!alive || self->_unloaded) {
            co_return;
        }
    }
    try {
        if (self->GetGameObject().GetComponent<LateFrameCaller>() == nullptr) {
            self->GetGameObject().AddComponent<LateFrameCaller>();
        }
        if (self->_configManager == nullptr || self->_metaProfileManager == nullptr ||
            self->_playerProfileManager == nullptr || self->_resourceManager == nullptr || self->_systemTable == nullptr) {
            throw std::runtime_error("a service the battle needs is not bound");
        }
        auto& shared = *(self->_sharedData = std::make_unique<Orv::Core::SharedData>());
        shared.GlobalConfigStorage = self->_configManager->Configs().get();
        shared.PlayerProfileManager = self->_playerProfileManager;
        shared.MetaProfileManager = self->_metaProfileManager;
        shared.AnalyticsManager = self->_analyticsManager;
        shared.SceneData = self->_sceneData;
        shared.InternetConnectionManager = self->_internetConnectionManager;
        shared.ScreenController = self->_screenController;
        shared.Loading = self->_loadingScreen;
        shared.PurchaseManager = self->_purchaseManager;
        shared.ResourceManager = self->_resourceManager;
        shared.SpriteManager = self->_spriteManager;
        shared.SettingsManager = self->_settingsManager;
        shared.ConditionChecker = self->_conditionChecker;
        shared.ApplicationActivityManager = self->_applicationActivityManager;
        shared.TutorialManager = self->_tutorialManager;
        if (shared.GlobalConfigStorage == nullptr) {
            throw std::runtime_error("the configuration is not loaded");
        }

        self->_metaProfileManager->LoadData();
        const auto* level = self->_metaProfileManager->GetActualLevel(self->_levelId);
        if (level == nullptr) {
            throw std::runtime_error("no level '" + self->_levelId + "' in the level list");
        }
        const auto* actual = self->_metaProfileManager->GetActualLevel({});
        if (!self->_levelId.empty() && (actual == nullptr || actual->LevelId != level->LevelId)) {
            // The level entity follows the meta profile's level while the configuration follows the
            // scene's choice; shipped scenes leave the choice empty.
            Engine::Core::Log::Warning("[BattleWorldStarter]: the scene plays level '{}' while the profile's level is '{}'",
                                       level->LevelId, actual != nullptr ? actual->LevelId : std::string("none"));
        }
        const std::string levelConfigPath = level->LevelConfigPath;
        auto levelConfig =
            co_await self->_resourceManager->LoadResourceAsync<Orv::Core::LevelConfig>(levelConfigPath);
        if (!alive || self->_unloaded) {
            co_return;
        }
        shared.GlobalConfigStorage->LevelConfig = std::move(levelConfig);
        self->_playerProfileManager->LoadData();
        self->BuildWorld();
    } catch (const std::exception& e) {
        if (!alive) {
            co_return;
        }
        self->TearDownHalfBuilt();
        Engine::Core::Log::Error("[BattleWorldStarter]: the battle cannot start: {}", e.what());
    }
}

void BattleWorldStarter::BuildWorld()
{
    using Engine::Ecs::SystemGroup;
    _world = Engine::Ecs::World::Create();
    auto* shared = _sharedData.get();
    _updateSystems = std::make_unique<SystemGroup>(_world, shared);
    _lateFrameSystems = std::make_unique<SystemGroup>(_world, shared);
    _fixedStepSystems = std::make_unique<SystemGroup>(_world, shared);
    _tutorialSystems = std::make_unique<SystemGroup>(_world, shared);

    _tutorialLoopSystem = &_systemTable->AddTutorialLoop(*_tutorialSystems);
    _startWaiters.push_back(_tutorialLoopSystem);

    if (const auto* common = shared->GlobalConfigStorage->CommonConfig.get()) {
        Orv::Combat::TargetHelper::EnvironmentMask = common->EnvironmentMask;
        Orv::Combat::TargetHelper::ShootMask = common->ShootMask;
    }

    _systemTable->AddTutorialSteps(*_tutorialSystems, _startWaiters);
    BattleSystemsArguments arguments;
    arguments.SharedData = shared;
    arguments.AdController = _adController;
    arguments.Preferences = _preferences;
    arguments.AudioManager = _audioManager;
    arguments.MusicKey = _musicKey;
    arguments.Keep = &_kept;
    _systemTable->AddSystems(*_updateSystems, *_lateFrameSystems, *_fixedStepSystems, arguments);

    _updateSystems->Init();
    _lateFrameSystems->Init();
    _fixedStepSystems->Init();
    _inited = true;
}

void BattleWorldStarter::TearDownHalfBuilt()
{
    _inited = false;
    _updateSystems.reset();
    _lateFrameSystems.reset();
    _fixedStepSystems.reset();
    _tutorialSystems.reset();
    _tutorialLoopSystem = nullptr;
    _startWaiters.clear();
    if (_world) {
        _world->Destroy();
        _world.reset();
    }
    _kept.clear();
}

void BattleWorldStarter::StartTutorial(Orv::Tutorial::TutorialLogicCore* logicCore)
{
    Engine::Async::FireAndForget(AttachTutorial(this, logicCore));
}

Engine::Async::Task<> BattleWorldStarter::AttachTutorial(BattleWorldStarter* self,
                                                         Orv::Tutorial::TutorialLogicCore* logicCore)
{
    Engine::Scene::WeakRef<BattleWorldStarter> alive(self);
    Engine::Scene::WeakRef<Orv::Tutorial::TutorialLogicCore> core(logicCore);
    while (!self->_inited) {
        co_await Engine::Async::NextFrame{};
        if (!alive || self->_unloaded) {
            co_return;
        }
    }
    if (self->_analyticsManager != nullptr) {
        self->_analyticsManager->TechStep(Orv::Core::AnalyticsParams::TechStep::scene_loaded);
    }
    self->_tutorialLogicCore = core;
    self->_tutorialSceneLinksHandler = core ? core->SceneLinksHandler() : nullptr;
    const std::vector<Orv::Tutorial::TutorialSceneLinksHandler*> info{self->_tutorialSceneLinksHandler};
    for (auto* waiter : self->_startWaiters) {
        waiter->SetUp(info);
    }
    self->_tutorialLoopSystem->SetUp(info);
    self->_tutorialLoopSystem->CustomInit(*self->_updateSystems);
    if (!self->_tutorialSystemsInited) {
        self->_tutorialSystems->Init();
        self->_tutorialSystemsInited = true;
    }
}

void BattleWorldStarter::StopTutorial()
{
    if (_tutorialLoopSystem != nullptr) {
        _tutorialLoopSystem->SetUp({});
    }
    _tutorialSceneLinksHandler = nullptr;
}

bool BattleWorldStarter::TutorialAlive() const { return _tutorialLogicCore.Get() != nullptr; }

void BattleWorldStarter::Update()
{
    if (!_inited) {
        return;
    }
    if (_updateSystems) {
        _updateSystems->Run();
    }
    if (_tutorialSystems && _tutorialSystemsInited && TutorialAlive()) {
        _tutorialSystems->Run();
    }
}

void BattleWorldStarter::FixedUpdate()
{
    if (_inited && _fixedStepSystems) {
        _fixedStepSystems->Run();
    }
}

void BattleWorldStarter::CustomLateFrame()
{
    if (_inited && _lateFrameSystems) {
        _lateFrameSystems->Run();
    }
}

void BattleWorldStarter::OnDestroy()
{
    _unloaded = true;
    if (!_inited) {
        TearDownHalfBuilt();
        return;
    }
    _inited = false;
    if (_updateSystems) {
        _updateSystems->Destroy();
        _updateSystems.reset();
    }
    if (_world) {
        _world->Destroy();
    }
    // The other groups get no destroy pass; their systems go with the starter.
    _tutorialSystems.reset();
    _lateFrameSystems.reset();
    _fixedStepSystems.reset();
    _kept.clear();
}

} // namespace Orv::Battle
