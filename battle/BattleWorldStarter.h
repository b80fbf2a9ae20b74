#pragma once

#include "core/SceneWorldStarter.h"
#include "engine/async/Task.h"
#include "engine/scene/WeakRef.h"
#include "tutorial/TutorialLogicCore.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::Ecs {
class SystemGroup;
class World;
}
namespace Engine::Prefs {
class Preferences;
}
namespace Orv::Core {
class ApplicationActivityManager;
class AudioManager;
class ConditionChecker;
class IAdController;
class IResourceManager;
class ISpriteManager;
}
namespace Orv::Ui {
class LoadingScreen;
class ScreenController;
}
namespace Orv::Tutorial {
class ITutorialStartWaiter;
class ITutorialLoop;
class TutorialManager;
class TutorialSceneLinksHandler;
}

namespace Orv::Battle {

class IBattleSystems;
class SceneData;

// The root object of every battle scene and the battle's main loop, on the common scene-world start. Once
// start-up has finished it fills the shared holder, loads the meta profile, the level's configuration by
// address and the battle profile, builds one world with its update, late, fixed and tutorial groups from
// the bound system table and initialises the first three. Then it runs the groups from the frame callbacks
// (fixed steps, update, tutorial while one is attached, late through its LateFrameCaller), attaches and
// detaches a tutorial on request, and on unload destroys the update group (its systems' destroy operations
// run) and then the world. The scene-loaded step is reported when a tutorial attaches, not at the start.
//
// A start that fails (no level, a configuration that does not load, a system whose init throws) is logged
// and leaves nothing running: the half-built world is destroyed. Destroying the starter ends a start or a
// tutorial attach that is still waiting.
class BattleWorldStarter final : public Orv::Core::SceneWorldStarter {
public:
    BattleWorldStarter();
    ~BattleWorldStarter() override;

    // Null until the start has finished (and after unload).
    Engine::Ecs::World* World() const { return GetWorld(); }
    Orv::Core::SharedData* SharedData() const { return Shared(); }
    bool Inited() const { return Started(); }
    Engine::Ecs::SystemGroup* UpdateSystems() const { return Systems(Orv::Core::SceneGroup::Update); }
    Engine::Ecs::SystemGroup* TutorialSystems() const { return Systems(Orv::Core::SceneGroup::Tutorial); }
    Engine::Ecs::SystemGroup* LateFrameSystems() const { return Systems(Orv::Core::SceneGroup::Late); }
    Engine::Ecs::SystemGroup* FixedStepSystems() const { return Systems(Orv::Core::SceneGroup::Fixed); }

    // Attaches a tutorial once the world is running; returns at once.
    void StartTutorial(Orv::Tutorial::TutorialLogicCore* logicCore);
    void StopTutorial();
    // Runs the late group; called by the LateFrameCaller.
    void CustomLateFrame();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    Orv::Core::ISceneSystems& SystemTable() override;
    void BeforeGroups() override;
    Engine::Async::Task<> LoadBeforeGroups() override;
    void AddAllSystems() override;
    bool ReportsSceneLoadedAtStart() const override { return false; }
    void StartFailed(const std::exception& error) override;
    bool TutorialActive() const override;
    // The late group runs from the LateFrameCaller, not from this component's own late callback.
    void LateUpdate() override {}
    void OnDestroy() override;
    // A tutorial cut off by the quit leaves the battle profile at its defaults.
    void OnApplicationQuit() override;

private:
    Orv::Battle::SceneData* _sceneData = nullptr;
    std::string _musicKey;
    std::string _levelId;
    Orv::Core::AudioManager* _audioManager = nullptr;
    Orv::Core::IAdController* _adController = nullptr;
    Orv::Ui::ScreenController* _screenController = nullptr;
    Orv::Ui::LoadingScreen* _loadingScreen = nullptr;
    Orv::Core::IResourceManager* _resourceManager = nullptr;
    Orv::Core::ISpriteManager* _spriteManager = nullptr;
    Orv::Core::ConditionChecker* _conditionChecker = nullptr;
    Orv::Core::ApplicationActivityManager* _applicationActivityManager = nullptr;
    Orv::Tutorial::TutorialManager* _tutorialManager = nullptr;
    Engine::Prefs::Preferences* _preferences = nullptr;
    IBattleSystems* _systemTable = nullptr;

    std::string _levelConfigPath;
    std::vector<std::shared_ptr<void>> _kept;
    Orv::Tutorial::ITutorialLoop* _tutorialLoopSystem = nullptr;
    Engine::Scene::WeakRef<Orv::Tutorial::TutorialLogicCore> _tutorialLogicCore;
    Orv::Tutorial::TutorialSceneLinksHandler* _tutorialSceneLinksHandler = nullptr;
    std::vector<Orv::Tutorial::ITutorialStartWaiter*> _startWaiters;

    static Engine::Async::Task<> AttachTutorial(BattleWorldStarter* self, Orv::Tutorial::TutorialLogicCore* logicCore);
    void ForgetSystems();
};

} // namespace Orv::Battle
