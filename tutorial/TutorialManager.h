#pragma once

#include "core/services/ITutorialManager.h"
#include "tutorial/TutorialData.h"
#include "tutorial/TutorialsConfig.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Engine::Prefs {
class Preferences;
}
namespace Orv::Core {
class ConfigManager;
}
namespace Orv::Ui {
class LoadingScreen;
}

namespace Orv::Tutorial {

// Decides which scripted tutorial runs, starts and ends it, and remembers the passed ones under
// "TutorialData".
class TutorialManager final : public Orv::Core::ITutorialManager {
public:
    static constexpr const char* DataKey = "TutorialData";
    // An unreadable stored record is kept here before the set starts again empty.
    static constexpr const char* UnreadableDataKey = "TutorialData_unreadable";
    static constexpr const char* FirstTutorial = "Tutorial_1";
    static constexpr const char* SecondTutorial = "Tutorial_2";

    // The table comes from the configuration once it is loaded; an absent or empty one has no rows.
    using ConfigSource = std::function<const TutorialsConfig*()>;

    TutorialManager(Engine::Prefs::Preferences& preferences, ConfigSource config, Orv::Ui::LoadingScreen* loadingScreen);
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
    void CompleteTutorial(const std::string& id);
    void CancelTutorial();
    void CleanUp();
    void CompleteTutorialCheat(const std::string& id);
    void ResetTutorials();
    void SetCustomTutorialState(bool state) { _externalTutorialState = state; }
    // The loading screen is made after this manager; start-up hands it over once it exists.
    void SetLoadingScreen(Orv::Ui::LoadingScreen* loadingScreen) { _loadingScreen = loadingScreen; }
    bool WaitsToLoadScene() const { return _waitToLoadScene; }

private:
    Engine::Prefs::Preferences& _preferences;
    ConfigSource _config;
    Orv::Ui::LoadingScreen* _loadingScreen;
    TutorialData _tutorialData;
    std::string _startedTutorial;
    const TutorialConfigData* _configData = nullptr;
    bool _waitToLoadScene = false;
    bool _externalTutorialState = false;
    std::uint64_t _sceneLoadedListener = 0;

    void Load();
    void Save();
    void AfterSceneLoaded();
    const TutorialsConfig* Config() const;
};

} // namespace Orv::Tutorial
