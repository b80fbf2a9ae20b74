/*
 * Connects the lobby's two buttons to their handlers and turns a press of Play into a loading
 * screen for the configured map scene. Fields supplies the button and platform pointers, Awake
 * hooks up whichever buttons are set, and Init takes the shared data out of the show's screen data
 * for OnPlay to read later.
 */
#include "ui/LobbyScreen.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "engine/platform/IPlatformServices.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Ui {

void LobbyScreen::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    GameScreen::Fields(visitor);
    visitor("PlayButton", _playButton);
    visitor("CloseGameButton", _closeGameButton);
    visitor.Inject("Platform", _platform);
}

void LobbyScreen::Awake()
{
    if (_playButton != nullptr) {
        _playButton->OnClick.AddListener([this] { OnPlay(); });
    }
    if (_closeGameButton != nullptr) {
        _closeGameButton->OnClick.AddListener([this] { OnCloseGame(); });
    }
}

void LobbyScreen::Init(Engine::Ecs::World* screenWorld, Engine::Ecs::PackedEntity screenEntity,
                       std::shared_ptr<IScreenData> screenData)
{
    GameScreen::Init(screenWorld, screenEntity, screenData);
    // Null data or data of another class fails the cast and leaves _sharedData as it was.
    if (auto* lobby = dynamic_cast<LobbyScreenData*>(screenData.get())) {
        _sharedData = lobby->SharedData;
    }
}

void LobbyScreen::OnPlay()
{
    Close();
    auto loading = std::make_shared<LoadingScreenData>();
    loading->ShowStartScreen = false;
    // Without a config storage, SceneReference keeps its default and the loading screen is still
    // shown.
    if (_sharedData != nullptr && _sharedData->GlobalConfigStorage != nullptr) {
        loading->SceneReference = _sharedData->GlobalConfigStorage->MapScene;
    }
    UiWorldExtensions::ShowLoadingScreen(world, std::move(loading));
}

void LobbyScreen::OnCloseGame()
{
    if (_platform != nullptr) {
        _platform->Quit();
    }
}

} // namespace Orv::Ui
