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
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Core {

namespace {

std::size_t IndexOf(SceneGroup group)
{
    return static_cast<std::size_t>(group);
}

} // namespace

SceneWorldStarter::SceneWorldStarter(std::initializer_list<SceneGroup> groups, bool waitsForStartUp)
    : _groups(groups), _waitsForStartUp(waitsForStartUp)
{
}

SceneWorldStarter::~SceneWorldStarter() = default;

Engine::Ecs::SystemGroup* SceneWorldStarter::Systems(SceneGroup group) const
{
    return _systems[IndexOf(group)].get();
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
    if (_waitsForStartUp) {
        visitor.Inject("GameManager", _gameManager);
    }
}

void SceneWorldStarter::Start()
{
    if (_waitsForStartUp) {
        Engine::Async::FireAndForget(StartAfterStartUp(this));
    } else {
        StartWorld();
    }
}

Engine::Async::Task<> SceneWorldStarter::StartAfterStartUp(SceneWorldStarter* self)
{
    Engine::Scene::WeakRef<SceneWorldStarter> alive(self);
    while (!self->_gameManager->Inited()) {
        co_await Engine::Async::NextFrame{};
        if (!alive) {
            co_return;
        }
    }
    self->StartWorld();
}

void SceneWorldStarter::StartWorld()
{
    _analyticsManager->TechStep(AnalyticsParams::TechStep::scene_loaded);
    _metaProfileManager->LoadData();
    auto& shared = *(_sharedData = std::make_unique<SharedData>());
    shared.GlobalConfigStorage = _configManager->Configs().get();
    shared.PlayerProfileManager = _playerProfileManager;
    shared.MetaProfileManager = _metaProfileManager;
    shared.AnalyticsManager = _analyticsManager;
    shared.InternetConnectionManager = _internetConnectionManager;
    shared.PurchaseManager = _purchaseManager;
    shared.SettingsManager = _settingsManager;
    SystemTable().FillSharedData(shared);
    BeforeGroups();

    const auto world = Engine::Ecs::World::Create();
    for (const SceneGroup group : _groups) {
        auto& systems = _systems[IndexOf(group)] = std::make_unique<Engine::Ecs::SystemGroup>(world, &shared);
        AddSystems(group, *systems);
    }
    for (const SceneGroup group : _groups) {
        if (group != SceneGroup::Tutorial) {
            _systems[IndexOf(group)]->Init();
        }
    }
    AfterGroups();
}

void SceneWorldStarter::Run(SceneGroup group)
{
    if (auto* systems = _systems[IndexOf(group)].get()) {
        systems->Run();
    }
}

void SceneWorldStarter::InitTutorialGroup()
{
    auto* tutorial = _systems[IndexOf(SceneGroup::Tutorial)].get();
    if (tutorial != nullptr && !_tutorialInitialised) {
        _tutorialInitialised = true;
        tutorial->Init();
    }
}

void SceneWorldStarter::Update()
{
    Run(SceneGroup::Update);
    if (TutorialActive()) {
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
    const auto& update = _systems[IndexOf(SceneGroup::Update)];
    if (update) {
        auto world = update->GetWorldPtr();
        update->Destroy();
        world->Destroy();
    }
    for (auto& systems : _systems) {
        systems.reset();
    }
}

} // namespace Orv::Core
