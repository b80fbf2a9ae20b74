#pragma once

#include "core/services/SharedData.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"

#include <array>
#include <cstddef>
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

namespace Engine::Ecs {
class SystemGroup;
class World;
}

namespace Orv::Core {

class AnalyticsManager;
class ConfigManager;
class GameManager;
class InternetConnectionManager;
class MetaProfileManager;
class PlayerProfileManager;
class PurchaseManager;
class SettingsManager;

// The groups of a scene world, all on one world and one SharedData. The update group runs every frame, the
// tutorial group after it while a tutorial is active, the late group from the late frame callback and the
// fixed group at each fixed step.
enum class SceneGroup { Update, Tutorial, Late, Fixed };

// The part of a scene's system table that every scene has: what the folders above core add to the world's
// SharedData (the screens, the loading cover, the tutorial). game/ implements each scene's table; the
// starter's own header declares the rest of it.
class ISceneSystems {
public:
    virtual ~ISceneSystems() = default;
    virtual void FillSharedData(SharedData& shared) = 0;
};

// What every scene's world starter does: take the application services, wait for the end of start-up when
// the scene asks for it (GameManager.Inited, checked frame by frame), send the scene-loaded step (unless the
// scene reports it itself), load the meta profile, fill one SharedData, wait for what the scene loads before
// its groups, build its groups on one world from the system table and initialise them (the tutorial group
// waits for its first tutorial), run them from the frame callbacks, and on unload destroy the update group
// and then the world.
//
// The groups run only once the start has finished. A start that throws destroys the half-built world and
// leaves nothing running; the error is logged (StartFailed). Destroying the starter ends a start that is
// still waiting.
class SceneWorldStarter : public Engine::Scene::Component {
public:
    ~SceneWorldStarter() override;

    // Null until the start has finished, after unload and for a group the scene does not have.
    Engine::Ecs::SystemGroup* Systems(SceneGroup group = SceneGroup::Update) const;
    // Null until the start has finished.
    SharedData* Shared() const { return _started ? _sharedData.get() : nullptr; }
    Engine::Ecs::World* GetWorld() const;
    // The groups are built and initialised.
    bool Started() const { return _started; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    // `groups` in build and initialisation order; `waitsForStartUp` holds the world back until start-up is over.
    SceneWorldStarter(std::initializer_list<SceneGroup> groups, bool waitsForStartUp);

    virtual ISceneSystems& SystemTable() = 0;
    // Adds one group's systems, in order.
    virtual void AddSystems(SceneGroup, Engine::Ecs::SystemGroup&) {}
    // Adds the systems of every group once all groups exist: by default each group in build order.
    virtual void AddAllSystems();
    // Runs after the meta profile is loaded and the SharedData filled, before the groups are built.
    virtual void BeforeGroups() {}
    // Loads what the groups need and waits for it; runs after BeforeGroups. The starter may be destroyed
    // meanwhile: the start then ends without building anything.
    virtual Engine::Async::Task<> LoadBeforeGroups();
    // Runs once the groups are initialised.
    virtual void AfterGroups() {}
    // The scene-loaded step is sent by the start unless the scene reports it itself.
    virtual bool ReportsSceneLoadedAtStart() const { return true; }
    // After a start that threw and was torn down: logs the error; a scene adds its own clean-up.
    virtual void StartFailed(const std::exception& error);
    // The tutorial group runs after the update group while this holds; it is initialised the first time.
    virtual bool TutorialActive() const { return false; }
    // Initialises the tutorial group unless that was done; a starter that attaches a tutorial calls it
    // once the tutorial's links are in place.
    void InitTutorialGroup();
    bool TutorialGroupInitialised() const { return _tutorialInitialised; }
    // Runs one group when the start has finished and the scene has it.
    void Run(SceneGroup group);
    // While the start builds the world (from BeforeGroups on): the holder and the groups, not yet gated.
    SharedData& Holder() const { return *_sharedData; }
    Engine::Ecs::SystemGroup& Group(SceneGroup group) const;
    // The scene unloaded: a start or a wait that resumes afterwards ends there.
    bool Unloaded() const { return _unloaded; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    ConfigManager* _configManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
    InternetConnectionManager* _internetConnectionManager = nullptr;
    PlayerProfileManager* _playerProfileManager = nullptr;
    MetaProfileManager* _metaProfileManager = nullptr;
    PurchaseManager* _purchaseManager = nullptr;
    SettingsManager* _settingsManager = nullptr;
    GameManager* _gameManager = nullptr;

private:
    static constexpr std::size_t GroupCount = 4;

    std::vector<SceneGroup> _groups;
    bool _waitsForStartUp;
    std::array<std::unique_ptr<Engine::Ecs::SystemGroup>, GroupCount> _systems;
    std::unique_ptr<SharedData> _sharedData;
    std::shared_ptr<Engine::Ecs::World> _world;
    bool _tutorialInitialised = false;
    bool _started = false;
    bool _unloaded = false;

    static Engine::Async::Task<> StartSequence(SceneWorldStarter* self);
    void FillShared();
    void BuildGroups();
    void TearDown();
};

} // namespace Orv::Core
