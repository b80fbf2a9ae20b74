#pragma once

#include "core/services/SharedData.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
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
class AnalyticsManager;
class ApplicationActivityManager;
class AudioManager;
class ConditionChecker;
class ConfigManager;
class GameManager;
class IAdController;
class IResourceManager;
class ISpriteManager;
class InternetConnectionManager;
class MetaProfileManager;
class PlayerProfileManager;
class PurchaseManager;
class SettingsManager;
}
namespace Orv::Ui {
class LoadingScreen;
class ScreenController;
}
namespace Orv::Tutorial {
class ITutorialStartWaiter;
class TutorialLogicCore;
class ITutorialLoop;
class TutorialManager;
class TutorialSceneLinksHandler;
}

namespace Orv::Battle {

class IBattleSystems;
class SceneData;

// The root object of every battle scene and the battle's main loop. Once start-up has finished it fills
// the shared holder, loads the level's configuration by address and the profiles, builds one world with
// its update, late, fixed and tutorial groups from the bound system table and initialises the first three.
// Then it runs the groups from the frame callbacks (fixed steps, update, tutorial while one is attached,
// late), attaches and detaches a tutorial on request, and on unload destroys the update group (its
// systems' destroy operations run) and then the world.
//
// A start that fails (no level, a configuration that does not load, a system whose init throws) is logged
// and leaves nothing running: the half-built world is destroyed. Destroying the starter ends a start or a
// tutorial attach that is still waiting.
class BattleWorldStarter final : public Engine::Scene::Component {
public:
    BattleWorldStarter();
    ~BattleWorldStarter() override;

    Engine::Ecs::World* World() const;
    Orv::Core::SharedData* SharedData() const { return _inited ? _sharedData.get() : nullptr; }
    bool Inited() const { return _inited; }
    // Null until the start has finished (and the update group after unload).
    Engine::Ecs::SystemGroup* UpdateSystems() const { return _inited ? _updateSystems.get() : nullptr; }
    Engine::Ecs::SystemGroup* TutorialSystems() const { return _inited ? _tutorialSystems.get() : nullptr; }
    Engine::Ecs::SystemGroup* LateFrameSystems() const { return _inited ? _lateFrameSystems.get() : nullptr; }
    Engine::Ecs::SystemGroup* FixedStepSystems() const { return _inited ? _fixedStepSystems.get() : nullptr; }

    // Attaches a tutorial once the world is running; returns at once.
    void StartTutorial(Orv::Tutorial::TutorialLogicCore* logicCore);
    void StopTutorial();
    // Runs the late group; called by the LateFrameCaller.
    void CustomLateFrame();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    Orv::Battle::SceneData* _sceneData = nullptr;
    std::string _musicKey;
    std::string _levelId;
    Orv::Core::ConfigManager* _configManager = nullptr;
    Orv::Core::AnalyticsManager* _analyticsManager = nullptr;
    Orv::Core::PlayerProfileManager* _playerProfileManager = nullptr;
    Orv::Core::MetaProfileManager* _metaProfileManager = nullptr;
    Orv::Core::AudioManager* _audioManager = nullptr;
    Orv::Core::IAdController* _adController = nullptr;
    Orv::Core::InternetConnectionManager* _internetConnectionManager = nullptr;
    Orv::Core::PurchaseManager* _purchaseManager = nullptr;
    Orv::Ui::ScreenController* _screenController = nullptr;
    Orv::Ui::LoadingScreen* _loadingScreen = nullptr;
    Orv::Core::IResourceManager* _resourceManager = nullptr;
    Orv::Core::ISpriteManager* _spriteManager = nullptr;
    Orv::Core::SettingsManager* _settingsManager = nullptr;
    Orv::Core::ConditionChecker* _conditionChecker = nullptr;
    Orv::Core::GameManager* _gameManager = nullptr;
    Orv::Core::ApplicationActivityManager* _applicationActivityManager = nullptr;
    Orv::Tutorial::TutorialManager* _tutorialManager = nullptr;
    Engine::Prefs::Preferences* _preferences = nullptr;
    IBattleSystems* _systemTable = nullptr;

    std::shared_ptr<Engine::Ecs::World> _world;
    std::unique_ptr<Engine::Ecs::SystemGroup> _updateSystems;
    std::unique_ptr<Engine::Ecs::SystemGroup> _tutorialSystems;
    std::unique_ptr<Engine::Ecs::SystemGroup> _lateFrameSystems;
    std::unique_ptr<Engine::Ecs::SystemGroup> _fixedStepSystems;
    std::unique_ptr<Orv::Core::SharedData> _sharedData;
    std::vector<std::shared_ptr<void>> _kept;
    Orv::Tutorial::ITutorialLoop* _tutorialLoopSystem = nullptr;
    Engine::Scene::WeakRef<Orv::Tutorial::TutorialLogicCore> _tutorialLogicCore;
    Orv::Tutorial::TutorialSceneLinksHandler* _tutorialSceneLinksHandler = nullptr;
    std::vector<Orv::Tutorial::ITutorialStartWaiter*> _startWaiters;
    bool _inited = false;
    bool _tutorialSystemsInited = false;
    bool _unloaded = false;

    static Engine::Async::Task<> StartSequence(BattleWorldStarter* self);
    static Engine::Async::Task<> AttachTutorial(BattleWorldStarter* self, Orv::Tutorial::TutorialLogicCore* logicCore);
    void BuildWorld();
    void TearDownHalfBuilt();
    bool TutorialAlive() const;
};

} // namespace Orv::Battle
