/*
 * Brings a scene's world up and takes it down again. Start launches a coroutine that may first
 * wait on GameManager, then loads the meta profile, fills the shared data, builds the groups and
 * sets _started; the frame callbacks go through Run, which does nothing until that flag is set.
 * OnDestroy sets _unloaded and clears _started, and the coroutine checks _unloaded and a weak
 * reference after its waits. A start that throws goes through TearDown instead of the normal
 * unload order.
 */
#include "core/SceneWorldStarter.h"

#include "core/GameManager.h"
#include "core/config/ConfigManager.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/PurchaseManager.h"
#include "core/services/SettingsManager.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Core {

namespace {

// The enum value is the slot in _systems, from Update at 0 to Fixed at 3, so a fifth group needs a
// larger GroupCount.
std::size_t IndexOf(SceneGroup group)
{
    return static_cast<std::size_t>(group);
}

} // namespace

SceneWorldStarter::SceneWorldStarter(std::initializer_list<SceneGroup> groups, bool waitsForStartUp)
    : _groups(groups), _waitsForStartUp(waitsForStartUp)
{
}

// Defined here because the header only forward-declares SystemGroup, and deleting through
// unique_ptr needs the complete type.
SceneWorldStarter::~SceneWorldStarter() = default;

Engine::Ecs::SystemGroup* SceneWorldStarter::Systems(SceneGroup group) const
{
    return _started ? _systems[IndexOf(group)].get() : nullptr;
}

Engine::Ecs::SystemGroup& SceneWorldStarter::Group(SceneGroup group) const
{
    // Dereferences without a check: valid only for a listed group, once BuildGroups has created
    // it.
    return *_systems[IndexOf(group)];
}

Engine::Ecs::World* SceneWorldStarter::GetWorld() const
{
    return _started ? _world.get() : nullptr;
}

void SceneWorldStarter::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor.Inject("ConfigManager", _configManager);
    visitor.Inject("AnalyticsManager", _analyticsManager);
    visitor.Inject("InternetConnectionManager", _internetConnectionManager);
    visitor.Inject("PlayerProfileManager", _playerProfileManager);
    visitor.Inject("MetaProfileManager", _metaProfileManager);
    visitor.Inject("PurchaseManager", _purchaseManager);
    visitor.Inject("SettingsManager", _settingsManager);
    // StartSequence dereferences _gameManager under this same flag, so the two conditions must
    // stay in step.
    if (_waitsForStartUp) {
        visitor.Inject("GameManager", _gameManager);
    }
}

void SceneWorldStarter::Start()
{
    Engine::Async::FireAndForget(StartSequence(this));
}

Engine::Async::Task<> SceneWorldStarter::LoadBeforeGroups()
{
    // Awaits nothing, so a scene without an override adds no wait of its own to the start.
    co_return;
}

void SceneWorldStarter::StartFailed(const std::exception& error)
{
    Engine::Core::Log::Error("[SceneWorldStarter]: the scene's world cannot start: {}", error.what());
}

// Runs inside Start up to its first real wait: a scene that waits for nothing has its world at once.
Engine::Async::Task<> SceneWorldStarter::StartSequence(SceneWorldStarter* self)
{
    Engine::Scene::WeakRef<SceneWorldStarter> alive(self);
    if (self->_waitsForStartUp) {
        while (!self->_gameManager->Inited()) {
            co_await Engine::Async::NextFrame{};
            // The component may be gone after the wait, so the weak reference is tested before
            // self is read.
            if (!alive || self->_unloaded) {
                co_return;
            }
        }
    }
    try {
        // Sent before anything below can throw, so a start that fails later has still reported
        // this step.
        if (self->ReportsSceneLoadedAtStart()) {
            self->_analyticsManager->TechStep(AnalyticsParams::TechStep::scene_loaded);
        }
        self->_metaProfileManager->LoadData();
        self->FillShared();
        self->BeforeGroups();
        co_await self->LoadBeforeGroups();
        if (!alive || self->_unloaded) {
            co_return;
        }
        self->BuildGroups();
        self->AfterGroups();
        // Set last: during AfterGroups, Systems, Shared and GetWorld still return null, and
        // overrides must use Group and Holder.
        self->_started = true;
    } catch (const std::exception& error) {
        // A load can also throw after the scene is gone; OnDestroy has then done the clean-up, and
        // the error is dropped without a log.
        if (!alive || self->_unloaded) {
            co_return;
        }
        // Torn down first, so a StartFailed override finds no groups and no world.
        self->TearDown();
        self->StartFailed(error);
    }
}

void SceneWorldStarter::FillShared()
{
    auto& shared = *(_sharedData = std::make_unique<SharedData>());
    shared.GlobalConfigStorage = _configManager->Configs().get();
    shared.PlayerProfileManager = _playerProfileManager;
    shared.MetaProfileManager = _metaProfileManager;
    shared.AnalyticsManager = _analyticsManager;
    shared.InternetConnectionManager = _internetConnectionManager;
    shared.PurchaseManager = _purchaseManager;
    shared.SettingsManager = _settingsManager;
    // Comes last, so the scene's table receives a SharedData whose service pointers are already
    // filled.
    SystemTable().FillSharedData(shared);
}

void SceneWorldStarter::BuildGroups()
{
    _world = Engine::Ecs::World::Create();
    for (const SceneGroup group : _groups) {
        // All groups exist before any system is added, so an AddAllSystems override can reach each
        // of them through Group. A group listed twice would have its systems added and initialised
        // twice.
        _systems[IndexOf(group)] = std::make_unique<Engine::Ecs::SystemGroup>(_world, _sharedData.get());
    }
    AddAllSystems();
    for (const SceneGroup group : _groups) {
        // Left for InitTutorialGroup, which runs it at the first active tutorial or when a starter
        // calls it.
        if (group != SceneGroup::Tutorial) {
            _systems[IndexOf(group)]->Init();
        }
    }
}

void SceneWorldStarter::AddAllSystems()
{
    for (const SceneGroup group : _groups) {
        AddSystems(group, *_systems[IndexOf(group)]);
    }
}

// A half-built world gets no destroy pass: its systems may not all have initialised.
void SceneWorldStarter::TearDown()
{
    _started = false;
    for (auto& systems : _systems) {
        systems.reset();
    }
    if (_world) {
        _world->Destroy();
        _world.reset();
    }
}

void SceneWorldStarter::Run(SceneGroup group)
{
    if (auto* systems = Systems(group)) {
        systems->Run();
    }
}

void SceneWorldStarter::InitTutorialGroup()
{
    auto* tutorial = _systems[IndexOf(SceneGroup::Tutorial)].get();
    if (tutorial != nullptr && !_tutorialInitialised) {
        // Set before Init, so a nested call during initialisation does not start it again.
        _tutorialInitialised = true;
        tutorial->Init();
    }
}

void SceneWorldStarter::Update()
{
    Run(SceneGroup::Update);
    // _started is tested first, so TutorialActive is not asked about a world that is still being
    // built.
    if (_started && TutorialActive()) {
        InitTutorialGroup();
        Run(SceneGroup::Tutorial);
    }
}

void SceneWorldStarter::LateUpdate()
{
    Run(SceneGroup::Late);
}

void SceneWorldStarter::FixedUpdate()
{
    Run(SceneGroup::Fixed);
}

void SceneWorldStarter::OnDestroy()
{
    _unloaded = true;
    // Covers a start that is still waiting and one that failed; TearDown accepts empty groups and
    // a null world.
    if (!_started) {
        TearDown();
        return;
    }
    _started = false;
    // The update group is destroyed while the world still exists, and the group objects are
    // released only after the world's own Destroy.
    if (auto& update = _systems[IndexOf(SceneGroup::Update)]) {
        update->Destroy();
    }
    _world->Destroy();
    // The other groups get no destroy pass.
    for (auto& systems : _systems) {
        systems.reset();
    }
    _world.reset();
}

} // namespace Orv::Core
