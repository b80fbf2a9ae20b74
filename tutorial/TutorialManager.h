#pragma once

#include "core/services/ITutorialManager.h"
#include "engine/scene/WeakRef.h"
#include "tutorial/TutorialData.h"
#include "tutorial/TutorialsConfig.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Engine::Ecs {
class World;
}
namespace Engine::Prefs {
class Preferences;
}
namespace Orv::Core {
class ConfigManager;
class PlayerProfileManager;
}
namespace Orv::Battle {
class BattleWorldStarter;
}
namespace Orv::Ui {
class LoadingScreen;
}

namespace Orv::Tutorial {

class TutorialLogicCore;

// Decides which scripted tutorial runs, starts and ends it, and remembers the passed ones under
// "TutorialData". Starting a tutorial makes its logic core from the row's template and hands it to the
// battle starter of the open scenes (a trigger tutorial: the battle already open; else the battle of the
// scene the start loaded), whose tutorial group plays it; cleaning up detaches it there and destroys the
// logic core.
class TutorialManager final : public Orv::Core::ITutorialManager {
public:
    static constexpr const char* DataKey = "TutorialData";
    // An unreadable stored record is kept here before the set starts again empty.
    static constexpr const char* UnreadableDataKey = "TutorialData_unreadable";
    static constexpr const char* FirstTutorial = "Tutorial_1";
    static constexpr const char* SecondTutorial = "Tutorial_2";

    // The table comes from the configuration once it is loaded; an absent or empty one has no rows.
    using ConfigSource = std::function<const TutorialsConfig*()>;

    // Without a battle profile manager the profile resets of the rows do nothing.
    TutorialManager(Engine::Prefs::Preferences& preferences, ConfigSource config, Orv::Ui::LoadingScreen* loadingScreen,
                    Orv::Core::PlayerProfileManager* playerProfileManager = nullptr);
    ~TutorialManager() override;
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    bool IsTutorialStarted() const { return !_startedTutorial.empty() || _externalTutorialState; }
    bool BlockGameMainLoop() const { return _configData != nullptr && _configData->BlockMainGameFlow; }
    const std::string& StartedTutorial() const { return _startedTutorial; }
    const std::set<std::string>& PassedTutorials() const { return _tutorialData.PassedTutorials; }
    bool IsTutorialPassed(const std::string& id) const { return _tutorialData.PassedTutorials.contains(id); }

    [[nodiscard]] bool TryToStartInitTutorials() override;
    void StartTutorial(const std::string& id);
    // The first row of the type whose requirements are passed, unless it is passed itself; a row that does
    // not run inside the open battle closes that battle's popups and screens (even when the start was
    // refused because a tutorial runs).
    void TryStartTutorial(TutorialStartType type, Engine::Ecs::World* world);
    void CompleteTutorial(const std::string& id);
    void CancelTutorial();
    void CleanUp();
    // The application quits: a tutorial cut off halfway leaves a battle profile with default contents.
    void CleanIfInProgress();
    void CompleteTutorialCheat(const std::string& id);
    void ResetTutorials();
    void SetCustomTutorialState(bool state) { _externalTutorialState = state; }
    // The loading screen is made after this manager; start-up hands it over once it exists.
    void SetLoadingScreen(Orv::Ui::LoadingScreen* loadingScreen) { _loadingScreen = loadingScreen; }
    bool WaitsToLoadScene() const { return _waitToLoadScene; }
    // The running tutorial's logic core; null when none exists (or its object was destroyed).
    TutorialLogicCore* LogicCore() const { return _logicCore.Get(); }

private:
    Engine::Prefs::Preferences& _preferences;
    ConfigSource _config;
    Orv::Ui::LoadingScreen* _loadingScreen;
    Orv::Core::PlayerProfileManager* _playerProfileManager;
    TutorialData _tutorialData;
    std::string _startedTutorial;
    const TutorialConfigData* _configData = nullptr;
    bool _waitToLoadScene = false;
    bool _externalTutorialState = false;
    Engine::Scene::WeakRef<TutorialLogicCore> _logicCore;
    std::uint64_t _sceneLoadedListener = 0;

    void Load();
    void Save();
    void AfterSceneLoaded(Orv::Battle::BattleWorldStarter* starter);
    void MakeLogicCore();
    void ResetBattleProfile();
    static Orv::Battle::BattleWorldStarter* FindStarter();
    const TutorialsConfig* Config() const;
};

} // namespace Orv::Tutorial
