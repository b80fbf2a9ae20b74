/*
 * Runs tutorials from the rows of the configured table and stores which ones are passed. A start
 * either waits for a scene load or goes on at once; both routes meet in AfterSceneLoaded, which
 * makes the logic core and hands it to the battle starter. Completion records the id, then chains
 * to the next tutorial or cancels, and both ways pass through CleanUp. _configData points at the
 * running row and steers these stages, so whatever is needed from it has to be read before CleanUp
 * clears it.
 */
#include "tutorial/TutorialManager.h"

#include "battle/BattleWorldStarter.h"
#include "core/profiles/PlayerProfileManager.h"
#include "ecs/WorldExtension.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tutorial/TutorialLogicCore.h"
#include "ui/BattleScreen.h"
#include "ui/LoadingScreen.h"
#include "ui/UiWorldExtensions.h"

#include <exception>
#include <variant>

namespace Orv::Tutorial {

// Reads the passed set before listening for scenes. The listener captures this manager, which is
// why the destructor has to remove it.
TutorialManager::TutorialManager(Engine::Prefs::Preferences& preferences, ConfigSource config,
                                 Orv::Ui::LoadingScreen* loadingScreen,
                                 Orv::Core::PlayerProfileManager* playerProfileManager)
    : _preferences(preferences), _config(std::move(config)), _loadingScreen(loadingScreen),
      _playerProfileManager(playerProfileManager)
{
    Load();
    _sceneLoadedListener = Engine::Scene::SceneManager::AddSceneLoadedListener(
        [this](Engine::Scene::Scene&, Engine::Scene::LoadSceneMode) {
            if (_waitToLoadScene) {
                AfterSceneLoaded(FindStarter());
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
    // The move has to come before Save, which writes to the same key and would overwrite the
    // unreadable value.
    _preferences.MoveValue(DataKey, UnreadableDataKey);
    _tutorialData = {};
    Save();
}

void TutorialManager::Save()
{
    _preferences.SetString(DataKey, _tutorialData.ToJson());
    _preferences.Save();
}

// Asks the source anew on each call, so a table loaded after construction is picked up; callers
// treat null as no rows.
const TutorialsConfig* TutorialManager::Config() const
{
    return _config ? _config() : nullptr;
}

// Looks for the first OnGameStart row not yet passed, then falls back to the second tutorial when
// the first is passed and the second is not. True means a candidate was handed to StartTutorial,
// which can still turn it down.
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
    // This points into the table itself, so the table has to outlive the tutorial.
    _configData = config != nullptr ? config->GetConfigData(id) : nullptr;
    if (_configData == nullptr) {
        return;
    }
    if (_configData->CleanProfileBefore) {
        ResetBattleProfile();
    }
    _startedTutorial = id;
    if (_configData->NeedLoadScene) {
        // Set before the loading screen is shown, so the listener recognises the scene once it
        // loads. Without a loading screen the wait stays on and the next loaded scene ends it.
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
    // On this route only a trigger tutorial looks for a starter; for other rows it stays null, so
    // the core is made but not attached.
    Orv::Battle::BattleWorldStarter* starter = nullptr;
    if (_configData->SettingsForTriggerTutorial) {
        starter = FindStarter();
        if (starter != nullptr && _configData->CloseCurrentScreen && starter->World() != nullptr) {
            Orv::Ecs::WorldExtension::HideCurrentScreen(starter->World());
        }
    }
    AfterSceneLoaded(starter);
}

void TutorialManager::TryStartTutorial(TutorialStartType type, Engine::Ecs::World* world)
{
    const auto* config = Config();
    // Only the first matching row is considered: if it is passed already, later rows of the type
    // are not tried.
    const auto* row = config != nullptr ? config->GetTutorialByType(type, PassedTutorials()) : nullptr;
    if (row == nullptr || IsTutorialPassed(row->Id)) {
        return;
    }
    const bool inOpenBattle = row->SettingsForTriggerTutorial;
    StartTutorial(row->Id);
    if (!inOpenBattle && world != nullptr && !world->IsDestroyed()) {
        Orv::Ecs::WorldExtension::HideCurrentPopup(world);
        Orv::Ecs::WorldExtension::HideCurrentScreen(world);
    }
}

Orv::Battle::BattleWorldStarter* TutorialManager::FindStarter()
{
    return Engine::Scene::SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>();
}

// The logic core comes from the row's template; the objects an Instantiate makes get their services before
// they wake, so the core has its manager before the starter attaches it. Without a starter the core exists
// but nothing plays it.
void TutorialManager::AfterSceneLoaded(Orv::Battle::BattleWorldStarter* starter)
{
    Engine::Core::Log::Info("[TutorialManager]: tutorial {} started", _startedTutorial);
    MakeLogicCore();
    // MakeLogicCore calls CleanUp on failure, which clears the row.
    if (_configData == nullptr) {
        return;
    }
    if (auto* core = _logicCore.Get(); core != nullptr && starter != nullptr) {
        starter->StartTutorial(core);
    }
}

void TutorialManager::MakeLogicCore()
{
    const std::string address = _configData->LogicCoreTemplate;
    // A row without a template still counts as started, with no core to play.
    if (address.empty()) {
        return;
    }
    auto handle = Engine::Assets::AssetManager::LoadAsync<Engine::Assets::Template>(address);
    const auto* loaded = handle.WaitForCompletion();
    std::string why;
    if (loaded == nullptr) {
        why = handle.Error();
    } else if (loaded->GetComponent<TutorialLogicCore>() == nullptr) {
        why = "its root holds no TutorialLogicCore";
    } else {
        auto& object = loaded->Instantiate();
        _logicCore.Reset(object.GetComponent<TutorialLogicCore>());
        return;
    }
    // A tutorial that cannot be played is ended, so that a blocked game flow does not wait for it forever.
    Engine::Core::Log::Error("[TutorialManager]: tutorial {} cannot start: its logic core {} does not load ({})",
                             _startedTutorial, address, why);
    // Comes after the message, because it clears the id the message names.
    CleanUp();
}

void TutorialManager::ResetBattleProfile()
{
    if (_playerProfileManager != nullptr) {
        _playerProfileManager->ResetToDefault();
    }
}

// Needs a running tutorial, whose row decides the profile reset and what follows; the id only says
// which tutorial is recorded as passed.
void TutorialManager::CompleteTutorial(const std::string& id)
{
    if (_configData == nullptr) {
        return;
    }
    if (_configData->CleanProfileAfter) {
        ResetBattleProfile();
    }
    if (!IsTutorialPassed(id)) {
        _tutorialData.PassedTutorials.insert(id);
        Save();
    }
    if (_configData->LoadNextTutorialAfter) {
        // Copied because CleanUp drops the row. CleanUp in turn has to run before StartTutorial,
        // which normally refuses while a started id is set.
        const std::string next = _configData->NextTutoiralId;
        CleanUp();
        StartTutorial(next);
        return;
    }
    CancelTutorial();
}

// Ends the tutorial and records nothing as passed itself. The scene to load is read from the row,
// hence before CleanUp.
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
    if (_configData != nullptr && _configData->SettingsForTriggerTutorial) {
        if (auto* starter = FindStarter()) {
            // The starter lets go of the tutorial before its core is destroyed below.
            starter->StopTutorial();
            auto* world = starter->World();
            if (_configData->OpenScreenAfter && world != nullptr) {
                // Each flag asks for the battle screen: with both set it is asked for twice.
                const int requests = (_configData->OpenBaseScreen ? 1 : 0) + (_configData->OpenBattleScreen ? 1 : 0);
                for (int request = 0; request < requests; ++request) {
                    auto data = std::make_shared<Orv::Ui::BattleScreenData>();
                    data->SharedData = starter->SharedData();
                    data->Reason = Orv::Ui::GameScreenShowReason::init;
                    data->Type = Orv::Ui::GameScreenType::forced;
                    Orv::Ui::UiWorldExtensions::ShowScreen<Orv::Ui::BattleScreen>(world, data, false);
                }
            }
        }
    }
    // From here on everything runs even without a row, so the time scale and the state are reset
    // on every call.
    Engine::Core::Time::SetTimeScale(1.0f);
    _startedTutorial.clear();
    _waitToLoadScene = false;
    _configData = nullptr;
    // The weak reference reads null if the object is already gone, so it is not destroyed twice.
    if (auto* core = _logicCore.Get()) {
        Engine::Scene::GameObject::Destroy(core->GetGameObject());
    }
    _logicCore.Reset(nullptr);
}

void TutorialManager::CleanIfInProgress()
{
    // A start still waiting for its scene has no core yet and leaves the profile alone.
    if (_logicCore.Get() != nullptr) {
        ResetBattleProfile();
    }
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
