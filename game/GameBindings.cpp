/*
 * Creates the tutorial manager, the screens and the scene system tables, and binds them as
 * services for the rest of the game. The calls depend on one another: InstallTutorials must come
 * before InstallScreens, which passes it the loading screen, and InstallScreens before
 * ConnectScreens and InstallSceneSystems, which dereference the screens.
 */
#include "game/GameBindings.h"

#include "battle/IBattleSystems.h"
#include "core/ProjectInstaller.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/IResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Services.h"
#include "game/BattleSystems.h"
#include "game/GlobalMapSystems.h"
#include "game/LobbySystems.h"
#include "tutorial/TutorialManager.h"
#include "ui/GameScreen.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenController.h"

#include <stdexcept>

namespace Orv::Game {

using Engine::Serialize::Services;
using Orv::Core::ProjectInstaller;

// Defined here because the unique_ptr members need complete types, which the header just
// forward-declares.
GameBindings::GameBindings() = default;
GameBindings::~GameBindings() = default;

Orv::Core::ITutorialManager& GameBindings::InstallTutorials(Engine::Prefs::Preferences& preferences,
                                                            Orv::Core::ConfigManager& configs)
{
    // The provider lambda keeps this pointer, so `configs` must outlive the tutorial manager.
    auto* configManager = &configs;
    _tutorialManager = std::make_unique<Orv::Tutorial::TutorialManager>(
        preferences,
        [configManager, cached = std::shared_ptr<Orv::Tutorial::TutorialsConfig>()]() mutable
        -> const Orv::Tutorial::TutorialsConfig* {
            const auto& loaded = configManager->Configs();
            if (!loaded || !loaded->TutorialsConfig) {
                return nullptr;
            }
            // Parsed on the first call that finds the configs loaded, then reused; a later reload
            // does not refresh it. Earlier calls return null and cache nothing, so they can be
            // repeated.
            if (!cached) {
                cached = std::make_shared<Orv::Tutorial::TutorialsConfig>(
                    Orv::Tutorial::TutorialsConfig::FromJsonText(loaded->TutorialsConfig->Json.dump()));
            }
            return cached.get();
        },
        nullptr, Services::Resolve<Orv::Core::PlayerProfileManager>());
    Services::Bind(*_tutorialManager);
    return *_tutorialManager;
}

Orv::Core::ILoadingScreen& GameBindings::InstallScreens(const TemplateFactory& create)
{
    _screenController = create(ProjectInstaller::ScreenControllerTemplate).GetComponent<Orv::Ui::ScreenController>();
    _loadingScreen = create(ProjectInstaller::LoadingScreenTemplate).GetComponent<Orv::Ui::LoadingScreen>();
    // Checked before the bindings, so a broken template fails here and no null screen is bound.
    if (_screenController == nullptr || _loadingScreen == nullptr) {
        throw std::runtime_error("[ProjectInstaller]: a screen template holds no ScreenController or LoadingScreen");
    }
    _loadingScreen->GetGameObject().SetActive(false);
    Services::Bind(*_screenController);
    Services::Bind(*_loadingScreen);
    _tutorialManager->SetLoadingScreen(_loadingScreen);
    return *_loadingScreen;
}

void GameBindings::ConnectScreens(Orv::Core::IResourceManager& resources, Orv::Core::AudioManager& audio)
{
    _screenController->SetServices(&resources, &audio);
}

Orv::Core::AssetsPrewarmService::ScreenLoader GameBindings::BattleScreenLoader()
{
    // The address is taken by value so that it lives in the coroutine across the await, whereas
    // `resources` is a reference and must outlive the task.
    return [](Orv::Core::IResourceManager& resources, std::string address) -> Engine::Async::Task<void> {
        co_await resources.LoadResourceAsync<Orv::Ui::GameScreen>(std::move(address));
    };
}

void GameBindings::InstallSceneSystems()
{
    _lobbySystems = std::make_unique<LobbySystems>(*_screenController, *_loadingScreen);
    _globalMapSystems = std::make_unique<GlobalMapSystems>(*_screenController, *_loadingScreen);
    // Bound under the interface type, which is what consumers have to resolve.
    Services::Bind<Orv::Core::ILobbySystems>(*_lobbySystems);
    Services::Bind<Orv::Core::IGlobalMapSystems>(*_globalMapSystems);
    _battleSystems = std::make_unique<BattleSystems>();
    Services::Bind<Orv::Battle::IBattleSystems>(*_battleSystems);
}

} // namespace Orv::Game
