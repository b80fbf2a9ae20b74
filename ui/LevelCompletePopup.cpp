/*
 * Pauses the game when the popup opens and, on exit, closes it and requests the loading screen for
 * the configured map scene. Init must have received CommonScreenData for the exit to find that
 * scene.
 */
#include "ui/LevelCompletePopup.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/PauseEvent.h"
#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Ui {

void LevelCompletePopup::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    GameScreen::Fields(visitor);
    visitor("ExitButton", _exitButton);
}

void LevelCompletePopup::Awake()
{
    if (_exitButton != nullptr) {
        _exitButton->OnClick.AddListener([this] { OnExitClicked(); });
    }
}

void LevelCompletePopup::Init(Engine::Ecs::World* screenWorld, Engine::Ecs::PackedEntity screenEntity,
                              std::shared_ptr<IScreenData> screenData)
{
    GameScreen::Init(screenWorld, screenEntity, screenData);
    // Other screen data leaves _sharedData null, which OnExitClicked handles by logging and
    // staying in the current scene.
    if (auto* common = dynamic_cast<CommonScreenData*>(screenData.get())) {
        _sharedData = common->SharedData;
    }
    Orv::Ecs::EcsExtensions::SendEvent<Orv::Ecs::PauseEvent>(world);
}

void LevelCompletePopup::OnExitClicked()
{
    // Closing comes before the checks, so the popup goes away even when the map cannot be loaded.
    Close();
    const auto* configs = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    if (world == nullptr || world->IsDestroyed() || configs == nullptr) {
        Engine::Core::Log::Warning("[LevelCompletePopup]: no world or configuration to leave for the global map");
        return;
    }
    auto data = std::make_shared<LoadingScreenData>();
    data->SceneReference = configs->MapScene;
    // Selects the secondary background and hides the logo on the loading screen.
    data->ShowStartScreen = false;
    UiWorldExtensions::ShowLoadingScreen(world, data);
}

} // namespace Orv::Ui
