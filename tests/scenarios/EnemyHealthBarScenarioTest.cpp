// Level 1's enemies carry their health bar over their heads: each spawned enemy is anchored at the top of its
// view, and a change of its health brings its bar up there.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "battle/EnemyComponent.h"
#include "combat/HealthBarViewComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthViewLinkComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "engine/camera/Camera.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "ui/HealthBarView.h"

#include <gtest/gtest.h>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

// The fixture adds nothing of its own; what the test takes from outside, such as dataFolder, comes
// from ScenarioTest.
class EnemyHealthBarScenario : public Scenario::ScenarioTest {};

TEST_F(EnemyHealthBarScenario, ASpawnedEnemyIsAnchoredAtItsHeadAndShowsItsBarThereOnceHurt)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();
    const char* startWave = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
    // Find gives null until the battle screen has built its button, so the click has to wait for
    // it.
    ASSERT_TRUE(game.RunUntil([&] { return UiTestDriver::Find(startWave) != nullptr; }, 900));
    ASSERT_TRUE(game.driver.Click(startWave));
    // The filter asks for both components, so the enemy taken from it surely has the transform
    // read further down.
    auto& enemies = world->GetFilter<Include<Orv::Battle::EnemyComponent, Orv::Ecs::TransformComponent>>();
    ASSERT_TRUE(game.RunUntil([&] { return !enemies.IsEmpty(); }, 900));

    // First is read only after the wait has seen the filter filled.
    const auto enemy = enemies.First();
    const auto* anchor = world->GetStore<Orv::Ecs::AnchorComponent>().TryGet(enemy);
    ASSERT_NE(anchor, nullptr) << "every enemy view carries its anchor";
    const auto* view = world->GetStore<Orv::Ecs::TransformComponent>().Get(enemy).Transform.Get();
    ASSERT_NE(anchor->WorldAnchor.Get(), nullptr);
    EXPECT_TRUE(anchor->WorldAnchor->IsChildOf(*view));
    // The comparison is strict, so an anchor that was the view's own transform would fail here
    // too.
    EXPECT_GT(anchor->WorldAnchor->Position().y, view->Position().y) << "above the enemy";

    // No health value is touched: the request alone, on a new entity of its own and with the enemy
    // as its packed target, has to bring the bar up.
    world->GetStore<Orv::Combat::HealthChangedRequest>().Add(world->NewEntity()).Target = world->Pack(enemy);
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Combat::HealthViewLinkComponent>().Has(enemy); }, 120));
    std::int32_t ui = Engine::Ecs::NoEntity;
    // The link holds the bar's entity packed. A failed unpack ends the test here, so NoEntity
    // never reaches the Get below.
    ASSERT_TRUE(world->GetStore<Orv::Combat::HealthViewLinkComponent>().Get(enemy).UiEntity.Unpack(world, ui));
    const auto* bar = world->GetStore<Orv::Combat::HealthBarViewComponent>().Get(ui).HealthBarView.Get();
    ASSERT_NE(bar, nullptr);
    // rfind from position 0 can match only at the very start, which makes this a prefix test:
    // "HealthBar_Enemy7" gives 0, a name without the prefix gives npos.
    EXPECT_EQ(bar->GetGameObject().Name().rfind("HealthBar_Enemy", 0), 0u) << bar->GetGameObject().Name();
}

} // namespace
