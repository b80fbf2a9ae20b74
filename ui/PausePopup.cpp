/*
 * Runs the pause menu: Init sends the pause event and reports the opening, and the buttons and the
 * dropdown lead to one handler each. Resume and ExitToLobby are the two ways out; the first undoes
 * the pause, the second hands over to the loading screen. The shared data that Init takes from the
 * popup's data serves the tutorial check, the analytics and the saved language, and each of these
 * is skipped when its service is absent.
 */
#include "ui/PausePopup.h"

#include "core/services/AnalyticsManager.h"
#include "core/services/SettingsManager.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/UnPauseEvent.h"
#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/platform/IPlatformServices.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "tutorial/TutorialManager.h"
#include "ui/UiWorldExtensions.h"

#include <algorithm>

namespace Orv::Ui {

void PausePopup::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    GameScreen::Fields(visitor);
    visitor("CloseButton", _closeButton);
    visitor("ExitButton", _exitButton);
    visitor("PrivacyButton", _privacyButton);
    visitor("TermsButton", _termsButton);
    visitor("LanguageDropdown", _languageDropdown);
    visitor("LobbyScene", _lobbyScene);
    visitor("PrivacyUrl", _privacyUrl);
    visitor("TermsUrl", _termsUrl);
    visitor("Languages", _languages);
    visitor("LanguageCodes", _languageCodes);
    visitor.InjectOptional("Platform", _platform);
}

// Listeners are added here and not in Init, since ScreenController calls Init on the same cached
// instance at every show and each call would add another set.
void PausePopup::Awake()
{
    if (_closeButton != nullptr) {
        _closeButton->OnClick.AddListener([this] { Resume(); });
    }
    if (_exitButton != nullptr) {
        _exitButton->OnClick.AddListener([this] { ExitToLobby(); });
    }
    if (_privacyButton != nullptr) {
        _privacyButton->OnClick.AddListener([this] { OpenAddress(_privacyUrl); });
    }
    if (_termsButton != nullptr) {
        _termsButton->OnClick.AddListener([this] { OpenAddress(_termsUrl); });
    }
    if (_languageDropdown != nullptr) {
        _languageDropdown->OnValueChanged.AddListener([this](int index) { ChangeLanguage(index); });
    }
}

void PausePopup::Init(Engine::Ecs::World* screenWorld, Engine::Ecs::PackedEntity screenEntity,
                      std::shared_ptr<IScreenData> screenData)
{
    GameScreen::Init(screenWorld, screenEntity, screenData);
    if (auto* pause = dynamic_cast<PausePopupData*>(screenData.get())) {
        _sharedData = pause->SharedData;
        const auto* tutorials = _sharedData != nullptr ? _sharedData->TutorialManager : nullptr;
        if (_exitButton != nullptr) {
            // Set both ways at each show, because a reused instance keeps the button state of the
            // show before. Without a tutorial manager the button is shown.
            _exitButton->GetGameObject().SetActive(tutorials == nullptr || !tutorials->IsTutorialStarted());
        }
    }
    Orv::Ecs::EcsExtensions::SendEvent<Orv::Ecs::PauseEvent>(world);
    if (_sharedData != nullptr && _sharedData->AnalyticsManager != nullptr) {
        _sharedData->AnalyticsManager->SendSettingsPauseEvent(true);
    }
}

void PausePopup::Resume()
{
    // The unpause event needs a live world; the report and Close go ahead without one, so the
    // popup still closes.
    if (world != nullptr && !world->IsDestroyed()) {
        Orv::Ecs::EcsExtensions::SendEvent<Orv::Ecs::UnPauseEvent>(world);
    }
    if (_sharedData != nullptr && _sharedData->AnalyticsManager != nullptr) {
        _sharedData->AnalyticsManager->SendSettingsPauseEvent(false);
    }
    Close();
}

// The battle ends with the scene change: no resume is sent or reported.
void PausePopup::ExitToLobby()
{
    Close();
    PlayUiSound(Orv::Core::SoundType::Close);
    if (world != nullptr && !world->IsDestroyed()) {
        auto data = std::make_shared<LoadingScreenData>();
        data->SceneReference = _lobbyScene;
        data->ShowStartScreen = false;
        UiWorldExtensions::ShowLoadingScreen(world, data);
    }
}

void PausePopup::ChangeLanguage(int index)
{
    auto* localization = Engine::Ui::Localization::Current();
    // The index must fit both lists: with three names and two codes, index 2 passes the first size
    // check, fails the second and changes nothing. The negative test comes first because the cast
    // would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= _languages.size() ||
        static_cast<std::size_t>(index) >= _languageCodes.size() || localization == nullptr) {
        Engine::Core::Log::Warning("[PausePopup]: language {} is not in the popup's list", index);
        return;
    }
    const auto i = static_cast<std::size_t>(index);
    localization->SetCurrentLanguage(_languages[i], _languageCodes[i]);
    if (_sharedData != nullptr && _sharedData->SettingsManager != nullptr) {
        _sharedData->SettingsManager->SetLanguage(index);
    }
    if (_languageDropdown != nullptr) {
        // The dropdown follows the language the localization reports after the change, not the
        // index asked for. If that name is not in the list, the dropdown is left alone.
        const auto current = std::find(_languages.begin(), _languages.end(), localization->CurrentLanguage());
        if (current != _languages.end()) {
            // The dropdown's change listener calls ChangeLanguage, so a notifying setter would
            // lead straight back into this method.
            _languageDropdown->SetValueWithoutNotify(static_cast<int>(current - _languages.begin()));
            if (auto* caption = _languageDropdown->CaptionText.Get()) {
                caption->SetText(*current);
            }
        }
    }
}

bool PausePopup::ExitShown() const
{
    return _exitButton != nullptr && _exitButton->GetGameObject().ActiveSelf();
}

// Only web addresses are handed to the device.
void PausePopup::OpenAddress(const std::string& address) const
{
    // The tests stop at the first failure, so OpenUrl is reached only with a platform and an
    // accepted address; its own refusal ends in the same warning.
    if (_platform == nullptr || !Engine::Platform::IsOpenableUrl(address) || !_platform->OpenUrl(address)) {
        Engine::Core::Log::Warning("[PausePopup]: the address '{}' was not opened", address);
    }
}

} // namespace Orv::Ui
