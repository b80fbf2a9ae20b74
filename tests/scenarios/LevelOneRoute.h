#pragma once

// The road a player takes from a first start into level 1: consent, the lobby's Play, the global map's first
// point. Scenario tests that play level 1 start with it.
#include "GameRun.h"

#include "battle/BattleWorldStarter.h"

#include "core/GlobalMapController.h"
#include "core/MapPoint.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "ui/LoadingScreen.h"

namespace Scenario {

// True once Scenes/Level1 is the active scene; false (a step did not come) otherwise.
inline bool EnterLevelOne(GameRun& game)
{
    using Engine::Scene::SceneManager;
    using Engine::Ui::UiTestDriver;
    const auto activeIs = [](const char* address) { return SceneManager::ActiveScene().Address() == address; };
    auto& loading = game.Bindings().Loading();
    if (!game.RunUntil([&] { return UiTestDriver::Find("GdprDialog/Panel/Accept") != nullptr; }) ||
        !game.driver.Click("GdprDialog/Panel/Accept")) {
        return false;
    }
    if (!game.RunUntil([&] {
            return activeIs("Scenes/Lobby") && !loading.GetGameObject().ActiveSelf() &&
                   UiTestDriver::Find("ScreenController/UiRoot/LobbyScreen/Play") != nullptr;
        }) ||
        !game.driver.Click("ScreenController/UiRoot/LobbyScreen/Play")) {
        return false;
    }
    if (!game.RunUntil([&] {
            return activeIs("Scenes/GlobalMap") && !loading.GetGameObject().ActiveSelf() &&
                   UiTestDriver::Find("ScreenController/UiRoot/GlobalMapScreen") != nullptr;
        })) {
        return false;
    }
    auto* controller = SceneManager::FindObjectOfType<Orv::Core::GlobalMapController>();
    if (controller == nullptr || controller->Points().empty()) {
        return false;
    }
    const glm::vec3 onScreen =
        Engine::Camera::Camera::Main()->WorldToScreenPoint(controller->Points()[0]->GetTransform().Position());
    Engine::Input::Input::PointerDown(0, glm::vec2(onScreen));
    game.Run(1);
    Engine::Input::Input::PointerUp(0, glm::vec2(onScreen));
    return game.RunUntil([&] { return activeIs("Scenes/Level1"); });
}

// Into level 1 and on until its battle world is up: the level's starter, or null when a step did not come.
inline Orv::Battle::BattleWorldStarter* EnterLevelOneBattle(GameRun& game)
{
    if (!EnterLevelOne(game)) {
        return nullptr;
    }
    auto* starter = Engine::Scene::SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>();
    if (starter == nullptr || !game.RunUntil([&] { return starter->Inited(); })) {
        return nullptr;
    }
    return starter;
}

} // namespace Scenario
