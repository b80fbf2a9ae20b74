#include "tutorial/TutorialManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "ui/LoadingScreen.h"

#include <exception>
#include <variant>

namespace Orv::Tutorial {

TutorialManager::TutorialManager(Engine::Prefs::Preferences& preferences, ConfigSource config,
                                 Orv::Ui::LoadingScreen* loadingScreen)
    : _preferences(preferences), _config(std::move(config)), _loadingScreen(loadingScreen)
{
    Load();
    _sceneLoadedListener = Engine::Scene::SceneManager::AddSceneLoadedListener(
        [this](Engine::Scene::Scene&, Engine::Scene::LoadSceneMode) {
            if (_waitToLoadScene) {
                AfterSceneLoaded();
                _waitToLoadScene = false;
            }
        });
}

TutorialManager::~TutorialManager()
{
    Engine::Scene::SceneManager::RemoveListener(_sceneLoadedListener);
}

void TutorialManager::Load()
{
    if (!_preferences.HasKey(DataKey)) {
        _tutorialData = {};
        Save();
        return;
    }
    std::string why;
    if (const auto* stored = std::get_if<std::string>(_preferences.Find(DataKey))) {
        try {
            _tutorialData = TutorialData::FromJson(*stored);
            return;
        } catch (const std::exception& error) {
            why = error.what();
        }
    } else {
        why = "the stored value is not a text";
    }
    // The bad copy kept is the stored value itself, whatever its type.
    Engine::Core::Log::Error("[TutorialManager]: the stored passed tutorials are unreadable ({}); kept under {} "
                             "and started again empty",
                             why, UnreadableDataKey);
    _preferences.MoveValue(DataKey, UnreadableDataKey);
    _tutorialData = {};
    Save();
}

void TutorialManager::Save()
{
    _preferences.SetString(DataKey, _tutorialData.ToJson());
    _preferences.Save();
}

const TutorialsConfig* TutorialManager::Config() const
{
    return _config ? _config() : nullptr;
}

bool TutorialManager::TryToStartInitTutorials()
{
    if (const auto* config = Config()) {
        for (const auto* row : config->GetTutorialsByType(TutorialStartType::OnGameStart, PassedTutorials())) {
            if (!IsTutorialPassed(row->Id)) {
                StartTutorial(row->Id);
                return true;
            }
        }
    }
    if (IsTutorialPassed(FirstTutorial) && !IsTutorialPassed(SecondTutorial)) {
        StartTutorial(SecondTutorial);
        return true;
    }
    return false;
}

void TutorialManager::StartTutorial(const std::string& id)
{
    if (IsTutorialPassed(id) || (!_startedTutorial.empty() && !_externalTutorialState)) {
        return;
    }
    const auto* config = Config();
    _configData = config != nullptr ? config->GetConfigData(id) : nullptr;
    if (_configData == nullptr) {
        return;
    }
    _startedTutorial = id;
    if (_configData->NeedLoadScene) {
        _waitToLoadScene = true;
        if (_loadingScreen != nullptr) {
            Orv::Ui::LoadingScreenData data;
            data.SceneReference = _configData->TutorialSceneToLoad;
            data.ShowStartScreen = _configData->StartType == TutorialStartType::OnGameStart;
            _loadingScreen->Show(data);
        }
        return;
    }
    _waitToLoadScene = false;
    AfterSceneLoaded();
}

void TutorialManager::AfterSceneLoaded()
{
    // The logic core is played by the battle's tutorial group, which picks the running tutorial up
    // from this manager when its world starts.
    Engine::Core::Log::Info("[TutorialManager]: tutorial {} started", _startedTutorial);
}

void TutorialManager::CompleteTutorial(const std::string& id)
{
    if (_configData == nullptr) {
        return;
    }
    if (!IsTutorialPassed(id)) {
        _tutorialData.PassedTutorials.insert(id);
        Save();
    }
    if (_configData->LoadNextTutorialAfter) {
        const std::string next = _configData->NextTutoiralId;
        CleanUp();
        StartTutorial(next);
        return;
    }
    CancelTutorial();
}

void TutorialManager::CancelTutorial()
{
    if (_configData != nullptr && _configData->LoadSceneAfter && _loadingScreen != nullptr) {
        Orv::Ui::LoadingScreenData data;
        data.ShowStartScreen = true;
        data.SceneReference = _configData->SceneToLoadAfter;
        _loadingScreen->Show(data);
    }
    CleanUp();
}

void TutorialManager::CleanUp()
{
    Engine::Core::Time::SetTimeScale(1.0f);
    _startedTutorial.clear();
    _waitToLoadScene = false;
    _configData = nullptr;
}

void TutorialManager::CompleteTutorialCheat(const std::string& id)
{
    if (!IsTutorialPassed(id)) {
        _tutorialData.PassedTutorials.insert(id);
        Save();
    }
}

void TutorialManager::ResetTutorials()
{
    _tutorialData.PassedTutorials.clear();
    Save();
}

} // namespace Orv::Tutorial
