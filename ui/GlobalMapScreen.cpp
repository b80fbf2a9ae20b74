/*
 * Shows which level comes next and starts it on a click. Init picks the level and keeps its scene,
 * and the click handler later hands that scene to the loading screen. Init therefore has to run
 * before the button is of use.
 */
#include "ui/GlobalMapScreen.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelHolderConfig.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/services/SharedData.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Text.h"
#include "ui/ScreenController.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Ui {

void GlobalMapScreen::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    GameScreen::Fields(visitor);
    visitor("LevelButton", _levelButton);
    visitor("LevelLoc", _levelLoc);
    visitor("LevelText", _levelText);
}

void GlobalMapScreen::Awake()
{
    if (_levelButton != nullptr) {
        _levelButton->OnClick.AddListener([this] { OnLevelButtonClicked(); });
    }
}

void GlobalMapScreen::Init(Engine::Ecs::World* screenWorld, Engine::Ecs::PackedEntity screenEntity,
                           std::shared_ptr<IScreenData> screenData)
{
    // The pointer is passed on as a copy, because the data is still read below.
    GameScreen::Init(screenWorld, screenEntity, screenData);
    if (auto* common = dynamic_cast<CommonScreenData*>(screenData.get())) {
        _sharedData = common->SharedData;
    }
    if (_sharedData == nullptr || _sharedData->GlobalConfigStorage == nullptr ||
        !_sharedData->GlobalConfigStorage->LevelHolderConfig) {
        return;
    }
    const auto& levels = *_sharedData->GlobalConfigStorage->LevelHolderConfig;
    // The profile manager decides the level when there is one; otherwise it is the first in the
    // list.
    const auto* current = _sharedData->MetaProfileManager != nullptr
                              ? _sharedData->MetaProfileManager->GetActualLevel({})
                              : levels.FirstLevel();
    if (current == nullptr) {
        return;
    }
    _currentLevelId = current->LevelId;
    _currentScene = current->SceneReference;
    const int index = levels.GetLevelIndex(_currentLevelId);
    if (_levelText != nullptr) {
        auto* localization = Engine::Ui::Localization::Current();
        // Indices count from zero, so index 0 is captioned 1. Without a localization the bare
        // number is shown.
        const std::string number = std::to_string(index + 1);
        _levelText->SetText(localization != nullptr ? localization->Translate(_levelLoc, {number}) : number);
    }
}

void GlobalMapScreen::OnLevelButtonClicked()
{
    PlayUiSound(Orv::Core::SoundType::Click);
    // Closing only starts the hide or requests it, so the world and scene are still at hand for
    // the loading request below.
    Close();
    auto loading = std::make_shared<LoadingScreenData>();
    loading->SceneReference = _currentScene;
    UiWorldExtensions::ShowLoadingScreen(world, std::move(loading));
}

} // namespace Orv::Ui
