// The first level as a player starts it on a fresh profile: from the global map into Level1, the intro,
// then the battle screen and the hero's spawn request; leaving the level ends its world.
#include "GameRun.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "battle/StartGameRequest.h"
#include "battle/VirtualCameraComponent.h"
#include "battle/VirtualCameraSetFollowRequest.h"
#include "battle/VirtualCameraSetLookAtRequest.h"
#include "core/GlobalMapController.h"
#include "core/MapPoint.h"
#include "core/profiles/PlayerProfileManager.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/DelayComponent.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/Scene.h"
#include "hero/PlayerSpawnRequest.h"
#include "ui/LoadingScreen.h"

#include <gtest/gtest.h>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

// Follows the opening of a level in the order it happens and checks each stage before the next can
// overwrite it. After the map point is pressed, a pending start request stands for the intro; when
// it is consumed, the battle screen and a delayed hero spawn request take its place. The test then
// feeds its own camera requests into the same world and finally loads another scene to see that
// world destroyed. Evidence comes from component stores, the player profile and the saved
// preferences, so the checks cannot be freely reordered.
class BattleStartScenario : public Scenario::ScenarioTest {
protected:
    static bool ActiveSceneIs(const char* address) { return SceneManager::ActiveScene().Address() == address; }
};

TEST_F(BattleStartScenario, LevelOneFromTheMapRunsItsIntroThenOpensTheBattleAndEndsItsWorldOnLeaving)
{
    Scenario::GameRun game(dataFolder, 0);
    auto& loading = game.Bindings().Loading();
    ASSERT_TRUE(game.RunUntil([&] { return UiTestDriver::Find("GdprDialog/Panel/Accept") != nullptr; }));
    ASSERT_TRUE(game.driver.Click("GdprDialog/Panel/Accept"));
    ASSERT_TRUE(game.RunUntil([&] {
        return ActiveSceneIs("Scenes/Lobby") && !loading.GetGameObject().ActiveSelf() &&
               UiTestDriver::Find("ScreenController/UiRoot/LobbyScreen/Play") != nullptr;
    }));
    ASSERT_TRUE(game.driver.Click("ScreenController/UiRoot/LobbyScreen/Play"));
    ASSERT_TRUE(game.RunUntil([&] {
        return ActiveSceneIs("Scenes/GlobalMap") && !loading.GetGameObject().ActiveSelf() &&
               UiTestDriver::Find("ScreenController/UiRoot/GlobalMapScreen") != nullptr;
    }));
    auto* controller = SceneManager::FindObjectOfType<Orv::Core::GlobalMapController>();
    ASSERT_NE(controller, nullptr);
    // The point lies in the 3D map, so the pointer needs its projected screen position; there is
    // no UI path to click.
    const glm::vec3 onScreen =
        Engine::Camera::Camera::Main()->WorldToScreenPoint(controller->Points()[0]->GetTransform().Position());
    Engine::Input::Input::PointerDown(0, glm::vec2(onScreen));
    // The press must be processed in a step of its own before the release is sent.
    game.Run(1);
    Engine::Input::Input::PointerUp(0, glm::vec2(onScreen));
    ASSERT_TRUE(game.RunUntil([&] { return ActiveSceneIs("Scenes/Level1"); }));

    auto* starter = SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>();
    ASSERT_NE(starter, nullptr);
    // The world is fetched only after the starter reports that it is initialised.
    ASSERT_TRUE(game.RunUntil([&] { return starter->Inited(); }));
    auto* world = starter->World();
    // This handle is kept for the end of the test, where the starter is gone with its scene and
    // can no longer be asked about the world.
    const auto worldHandle = starter->UpdateSystems()->GetWorldPtr();

    // The intro road: a delayed start, no screen yet.
    EXPECT_EQ(world->GetStore<Orv::Battle::StartGameRequest>().Count(), 1);
    EXPECT_EQ(UiTestDriver::Find("ScreenController/UiRoot/BattleScreen"), nullptr);
    auto* player = starter->SharedData()->PlayerProfileManager;
    ASSERT_NE(player->Data(), nullptr);
    EXPECT_FALSE(player->Data()->IntroWatched);

    // The intro lasts 2 s of game time.
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Battle::StartGameRequest>().Count() == 0; }, 400));
    game.Run(2);
    EXPECT_TRUE(player->Data()->IntroWatched);
    // The flag is looked for in the stored text as well as in memory, which proves the profile was
    // saved and not only changed. The match is exact, so it depends on the JSON being written
    // without a space after the colon.
    EXPECT_NE(game.app.Prefs().GetString("PlayerData").find("\"IntroWatched\":true"), std::string::npos);
    EXPECT_NE(UiTestDriver::Find("ScreenController/UiRoot/BattleScreen"), nullptr);
    // Starting from false means an empty filter fails the check. The request must carry a delay
    // with time still left, so a hero spawned at once would not pass.
    bool spawnWaits = false;
    for (const auto entity : world->GetFilter<Include<Orv::Hero::PlayerSpawnRequest, Orv::Ecs::DelayComponent>>()) {
        spawnWaits = world->GetStore<Orv::Ecs::DelayComponent>().Get(entity).TimeLeft > 0.0f;
    }
    EXPECT_EQ(world->GetStore<Orv::Hero::PlayerSpawnRequest>().Count(), 1);
    EXPECT_TRUE(spawnWaits) << "the hero is asked for, half a second on";

    // The camera serves look-at and follow requests.
    auto& target = Engine::Scene::GameObject::Create("Target");
    // The new entity's request component is filled in place. Both requests name the same target,
    // and a system picks them up in the next step.
    Orv::Ecs::EcsExtensions::CreateEntityWith<Orv::Battle::VirtualCameraSetFollowRequest>(world).Target.Reset(
        &target.GetTransform());
    Orv::Ecs::EcsExtensions::CreateEntityWith<Orv::Battle::VirtualCameraSetLookAtRequest>(world).Target.Reset(
        &target.GetTransform());
    game.Run(1);
    // A count of zero shows that the requests were consumed after one step, so they are not
    // applied again.
    EXPECT_EQ(world->GetStore<Orv::Battle::VirtualCameraSetFollowRequest>().Count(), 0);
    EXPECT_EQ(world->GetStore<Orv::Battle::VirtualCameraSetLookAtRequest>().Count(), 0);
    // First() yields NoEntity when no camera exists, which the assertion catches before the id is
    // used on the store.
    const auto camera = world->GetFilter<Include<Orv::Battle::VirtualCameraComponent>>().First();
    ASSERT_NE(camera, Engine::Ecs::NoEntity);
    auto* virtualCamera = world->GetStore<Orv::Battle::VirtualCameraComponent>().Get(camera).VirtualCamera.Get();
    ASSERT_NE(virtualCamera, nullptr);
    EXPECT_EQ(virtualCamera->Follow.Get(), &target.GetTransform());
    EXPECT_EQ(virtualCamera->LookAt.Get(), &target.GetTransform());

    // Leaving the level ends its world.
    auto map = Engine::Assets::SceneLoader::LoadSceneAsync("Scenes/GlobalMap");
    ASSERT_TRUE(game.RunUntil([&] { return ActiveSceneIs("Scenes/GlobalMap"); }));
    // The starter's absence alone would not show that its world was torn down, so the handle taken
    // earlier is asked directly.
    EXPECT_TRUE(worldHandle->IsDestroyed());
    EXPECT_EQ(SceneManager::FindObjectOfType<Orv::Battle::BattleWorldStarter>(), nullptr);
}

} // namespace
