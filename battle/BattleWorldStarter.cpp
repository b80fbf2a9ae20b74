/*
 * Carries a battle scene from its bound fields to running systems, in steps that feed one another.
 * BeforeGroups fills the shared holder and picks the level's path, LoadBeforeGroups loads that
 * path into the configuration storage, and AddAllSystems then hands the holder to the system
 * table. Tutorials come later through a separate coroutine that waits for the start to finish. The
 * system pointers kept here are plain ones, so they are dropped whenever a start fails or the
 * object is destroyed.
 */
#include "battle/BattleWorldStarter.h"

#include "battle/IBattleSystems.h"
#include "battle/LateFrameCaller.h"
#include "battle/SceneData.h"
#include "combat/TargetHelper.h"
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
#include "core/services/IResourceManager.h"
#include "core/services/ISpriteManager.h"
#include "engine/prefs/Preferences.h"
#include "tutorial/TutorialManager.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenController.h"
#include "engine/async/FireAndForget.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "tutorial/ITutorialLoop.h"
#include "tutorial/TutorialSceneLinksHandler.h"

#include <stdexcept>

namespace Orv::Battle {

using Orv::Core::SceneGroup;

BattleWorldStarter::BattleWorldStarter()
    : SceneWorldStarter({SceneGroup::Update, SceneGroup::Late, SceneGroup::Fixed, SceneGroup::Tutorial}, true)
{
}

BattleWorldStarter::~BattleWorldStarter() = default;

// The scene's own choices are visited first, then the base class's fields, then the services. An
// unbound system table or resource manager stops the start with an exception.
void BattleWorldStarter::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("SceneData", _sceneData);
    visitor("MusicKey", _musicKey);
    visitor("LevelId", _levelId);
    SceneWorldStarter::Fields(visitor);
    visitor.Inject("AudioManager", _audioManager);
    visitor.Inject("AdController", _adController);
    visitor.Inject("ScreenController", _screenController);
    visitor.Inject("LoadingScreen", _loadingScreen);
    visitor.Inject("ResourceManager", _resourceManager);
    visitor.Inject("SpriteManager", _spriteManager);
    visitor.Inject("ConditionChecker", _conditionChecker);
    visitor.Inject("ApplicationActivityManager", _applicationActivityManager);
    visitor.Inject("TutorialManager", _tutorialManager);
    visitor.Inject("Preferences", _preferences);
    visitor.Inject("BattleSystems", _systemTable);
}

// Turns a missing binding into a clear start error. AddAllSystems uses the pointer without testing
// it again.
Orv::Core::ISceneSystems& BattleWorldStarter::SystemTable()
{
    if (_systemTable == nullptr) {
        throw std::runtime_error("no battle system table is bound");
    }
    return *_systemTable;
}

// After the meta profile and the common part of the shared holder: the battle's own links and services,
// then the level to play.
void BattleWorldStarter::BeforeGroups()
{
    // This component's own LateUpdate is empty, so without a caller on the object the late group
    // would not run. One already placed in the scene is kept, not doubled.
    if (GetGameObject().GetComponent<LateFrameCaller>() == nullptr) {
        GetGameObject().AddComponent<LateFrameCaller>();
    }
    if (_resourceManager == nullptr) {
        throw std::runtime_error("a service the battle needs is not bound");
    }
    auto& shared = Holder();
    shared.SceneData = _sceneData;
    shared.ScreenController = _screenController;
    shared.Loading = _loadingScreen;
    shared.ResourceManager = _resourceManager;
    shared.SpriteManager = _spriteManager;
    shared.ConditionChecker = _conditionChecker;
    shared.ApplicationActivityManager = _applicationActivityManager;
    shared.TutorialManager = _tutorialManager;
    // LoadBeforeGroups writes the level into this storage without a test of its own, so its
    // absence has to stop the start here.
    if (shared.GlobalConfigStorage == nullptr) {
        throw std::runtime_error("the configuration is not loaded");
    }

    const auto* level = _metaProfileManager->GetActualLevel(_levelId);
    if (level == nullptr) {
        throw std::runtime_error("no level '" + _levelId + "' in the level list");
    }
    // An empty id asks for the profile's level. With an empty _levelId both lookups are the same
    // and no warning is due. With "A" chosen in the scene and "B" in the profile, the warning is
    // logged and the battle goes on with A's configuration.
    const auto* actual = _metaProfileManager->GetActualLevel({});
    if (!_levelId.empty() && (actual == nullptr || actual->LevelId != level->LevelId)) {
        // The level entity follows the meta profile's level while the configuration follows the scene's
        // choice; shipped scenes leave the choice empty.
        Engine::Core::Log::Warning("[BattleWorldStarter]: the scene plays level '{}' while the profile's level is '{}'",
                                   level->LevelId, actual != nullptr ? actual->LevelId : std::string("none"));
    }
    _levelConfigPath = level->LevelConfigPath;
}

Engine::Async::Task<> BattleWorldStarter::LoadBeforeGroups()
{
    // The starter can be destroyed while the load is waiting, so members may be touched after the
    // wait only once this reference has been tested. The path is copied into the coroutine for the
    // same reason.
    Engine::Scene::WeakRef<BattleWorldStarter> alive(this);
    auto* self = this;
    const std::string path = _levelConfigPath;
    auto levelConfig = co_await self->_resourceManager->LoadResourceAsync<Orv::Core::LevelConfig>(path);
    // The order of the test matters: Unloaded reads the object, so it may run only when the object
    // is known to be alive.
    if (!alive || self->Unloaded()) {
        co_return;
    }
    // The level is stored before the profile is loaded, so the new configuration is already in the
    // holder while LoadData runs.
    self->Holder().GlobalConfigStorage->LevelConfig = std::move(levelConfig);
    self->_playerProfileManager->LoadData();
}

void BattleWorldStarter::AddAllSystems()
{
    auto& tutorial = Group(SceneGroup::Tutorial);
    // The loop system goes into the tutorial group ahead of the steps and is itself one of the
    // waiters, so it receives the scene links with them.
    _tutorialLoopSystem = &_systemTable->AddTutorialLoop(tutorial);
    _startWaiters.push_back(_tutorialLoopSystem);

    auto* shared = &Holder();
    // The masks are static, shared by all users of TargetHelper, and are set before the battle
    // systems are added. Without a common configuration they keep the values they had.
    if (const auto* common = shared->GlobalConfigStorage->CommonConfig.get()) {
        Orv::Combat::TargetHelper::EnvironmentMask = common->EnvironmentMask;
        Orv::Combat::TargetHelper::ShootMask = common->ShootMask;
    }

    _systemTable->AddTutorialSteps(tutorial, _startWaiters);
    BattleSystemsArguments arguments;
    arguments.SharedData = shared;
    arguments.AdController = _adController;
    arguments.Preferences = _preferences;
    arguments.AudioManager = _audioManager;
    arguments.MusicKey = _musicKey;
    // Objects the table puts into this list stay alive until ForgetSystems clears it.
    arguments.Keep = &_kept;
    _systemTable->AddSystems(Group(SceneGroup::Update), Group(SceneGroup::Late), Group(SceneGroup::Fixed),
                             arguments);
}

void BattleWorldStarter::StartFailed(const std::exception& error)
{
    ForgetSystems();
    Engine::Core::Log::Error("[BattleWorldStarter]: the battle cannot start: {}", error.what());
}

// Leaves no pointer to a system whose world is gone. StopTutorial tests the loop pointer, so
// calling it afterwards does no harm.
void BattleWorldStarter::ForgetSystems()
{
    _tutorialLoopSystem = nullptr;
    _startWaiters.clear();
    _tutorialSceneLinksHandler = nullptr;
    _kept.clear();
}

void BattleWorldStarter::StartTutorial(Orv::Tutorial::TutorialLogicCore* logicCore)
{
    Engine::Async::FireAndForget(AttachTutorial(this, logicCore));
}

// Static, with the starter passed in, because the coroutine can outlive it. If the start has
// already finished, the loop is skipped and the attach runs on without waiting a frame.
Engine::Async::Task<> BattleWorldStarter::AttachTutorial(BattleWorldStarter* self,
                                                         Orv::Tutorial::TutorialLogicCore* logicCore)
{
    Engine::Scene::WeakRef<BattleWorldStarter> alive(self);
    Engine::Scene::WeakRef<Orv::Tutorial::TutorialLogicCore> core(logicCore);
    while (!self->Inited()) {
        co_await Engine::Async::NextFrame{};
        if (!alive || self->Unloaded()) {
            co_return;
        }
    }
    if (self->_analyticsManager != nullptr) {
        self->_analyticsManager->TechStep(Orv::Core::AnalyticsParams::TechStep::scene_loaded);
    }
    self->_tutorialLogicCore = core;
    // The logic core may have been destroyed during the wait. The links are then null, and the
    // waiters receive a list with one null entry, not an empty list.
    self->_tutorialSceneLinksHandler = core ? core->SceneLinksHandler() : nullptr;
    const std::vector<Orv::Tutorial::TutorialSceneLinksHandler*> info{self->_tutorialSceneLinksHandler};
    for (auto* waiter : self->_startWaiters) {
        waiter->SetUp(info);
    }
    // The links must be in place before CustomInit, and the loop gets them again here after the
    // waiters. CustomInit takes the update group, although the loop was added to the tutorial
    // group, whose own initialisation comes last.
    self->_tutorialLoopSystem->SetUp(info);
    self->_tutorialLoopSystem->CustomInit(*self->UpdateSystems());
    self->InitTutorialGroup();
}

void BattleWorldStarter::StopTutorial()
{
    // An empty list is passed here, where attaching passes one entry. The loop is null before the
    // systems are added and after they are forgotten.
    if (_tutorialLoopSystem != nullptr) {
        _tutorialLoopSystem->SetUp({});
    }
    _tutorialSceneLinksHandler = nullptr;
}

// The core is held weakly, so destroying it makes this false even if StopTutorial was not called.
bool BattleWorldStarter::TutorialActive() const
{
    return TutorialGroupInitialised() && _tutorialLogicCore.Get() != nullptr;
}

void BattleWorldStarter::CustomLateFrame()
{
    Run(SceneGroup::Late);
}

void BattleWorldStarter::OnApplicationQuit()
{
    if (_tutorialManager != nullptr) {
        _tutorialManager->CleanIfInProgress();
    }
}

void BattleWorldStarter::OnDestroy()
{
    // The base class tears down first, while the objects in _kept are still held, so systems being
    // destroyed can still use them.
    SceneWorldStarter::OnDestroy();
    ForgetSystems();
}

} // namespace Orv::Battle
