// The battle's HUD in the running game: level 1's gold counter, and the pause popup from the pause button,
// which holds the battle until it is resumed.
#include "GameRun.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "core/GlobalMapController.h"
#include "core/MapPoint.h"
#include "ecs/time/PauseComponent.h"
#include "engine/camera/Camera.h"
#include "engine/ecs/World.h"
#include "engine/scene/Scene.h"
#include "ui/LoadingScreen.h"
#include "ui/PausePopup.h"
#include "ui/ResourceView.h"

#include <gtest/gtest.h>

namespace {

using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

// Reaches level 1 through the real screens, then compares what the HUD shows with the pause state
// kept in the battle's ECS world. OpenLevelOne gives back null as soon as a stage fails, so the
// test asserts the starter before asking it for the world. From there the pause is followed on two
// sides, the popup in the scene and the count of pause components, and both must agree on opening
// and on resuming.
bool ActiveSceneIs(const char* address) { return SceneManager::ActiveScene().Address() == address; }

// From a fresh profile through consent, the lobby and the map into level 1, until its battle screen opens.
Orv::Battle::BattleWorldStarter* OpenLevelOne(Scenario::GameRun& game)
{
    auto& loading = game.Bindings().Loading();
    // The conditions short-circuit, so a click is tried only after the wait before it has
    // succeeded. If the lobby never appears, for example, Play is not clicked and the function
    // returns null.
    if (!game.RunUntil([&] { return UiTestDriver::Find("GdprDialog/Panel/Accept") != nullptr; }) ||
        !game.driver.Click("GdprDialog/Panel/Accept") ||
        !game.RunUntil([&] {
            // The active scene alone is not enough: the loading screen must be gone and the button
            // must exist before it can be clicked.
            return ActiveSceneIs("Scenes/Lobby") && !loading.GetGameObject().ActiveSelf() &&
                   UiTestDriver::Find("ScreenController/UiRoot/LobbyScreen/Play") != nullptr;
        }) ||
        !game.driver.Click("ScreenController/UiRoot/LobbyScreen/Play") ||
        !game.RunUntil([&] {
            return ActiveSceneIs("Scenes/GlobalMap") && !loading.GetGameObject().ActiveSelf() &&
                   UiTestDriver::Find("ScreenController/UiRoot/GlobalMapScreen") != nullptr;
        })) {
        return nullptr;
    }
    auto* controller = SceneManager::FindObjectOfType<Orv::Core::GlobalMapController>();
    // A map point is an object in the 3D scene, not a UI element with a path, so its world
    // position is projected to the screen and pressed with the pointer.
    const glm::vec3 onScreen =
        Engine::Camera::Camera::Main()->WorldToScreenPoint(controller->Points()[0]->GetTransform().Position());
    Engine::Input::Input::PointerDown(0, glm::vec2(onScreen));
    // One step between press and release lets the game see them as two separate events.
    game.Run(1);
    Engine::Input::Input::PointerUp(0, glm::vec2(onScreen));
    if (!game.RunUntil([&] { return ActiveSceneIs("Scenes/Level1"); })) {
        return nullptr;
    }
    auto* starter = SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>();
    if (starter == nullptr ||
        !game.RunUntil([&] { return UiTestDriver::Find("ScreenController/UiRoot/BattleScreen") != nullptr; }, 600)) {
        return nullptr;
    }
    return starter;
}

class BattleHudScenario : public Scenario::ScenarioTest {};

TEST_F(BattleHudScenario, TheGoldCounterShowsTheLevelsGoldAndThePauseButtonHoldsTheBattleUntilResumed)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = OpenLevelOne(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();

    // Level 1 starts with 150 gold: one counter, filled by the resource view system.
    ASSERT_TRUE(game.RunUntil([&] {
        // The size is tested before front(), which must not be called on an empty list. It also
        // fails the wait if a second counter is present.
        const auto counters = SceneManager::FindObjectsOfType<Orv::Ui::ResourceView>();
        return counters.size() == 1 && counters.front()->Shown() == "150";
    }));

    ASSERT_TRUE(game.driver.Click("ScreenController/UiRoot/BattleScreen/Hud/Pause"));
    ASSERT_TRUE(game.RunUntil([&] {
        auto* popup = SceneManager::FindObjectOfType<Orv::Ui::PausePopup>();
        return popup != nullptr && world->GetStore<Orv::Ecs::PauseComponent>().Count() > 0;
    }));
    auto* popup = SceneManager::FindObjectOfType<Orv::Ui::PausePopup>();
    EXPECT_TRUE(popup->ExitShown()) << "no tutorial runs";
    // Running on for a few steps shows that the pause lasts, and was not just present in the step
    // that opened the popup.
    game.Run(5);
    EXPECT_GT(world->GetStore<Orv::Ecs::PauseComponent>().Count(), 0) << "the battle stays paused";

    ASSERT_TRUE(game.driver.Click("ScreenController/UiRoot/PausePopup/Panel/Resume"));
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Ecs::PauseComponent>().Count() == 0; }));
    ASSERT_TRUE(game.RunUntil([&] {
        auto* shown = SceneManager::FindObjectOfType<Orv::Ui::PausePopup>();
        // A closed popup may be destroyed or merely hidden, and either outcome is accepted.
        return shown == nullptr || !shown->GetGameObject().ActiveInHierarchy();
    }));
}

} // namespace
