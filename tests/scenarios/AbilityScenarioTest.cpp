// The hero's abilities in level 1 of the running game, used from the ability panel's buttons: the bursting
// flare (level 1 from the level's start content) strikes an enemy of the first wave standing ahead of the
// hero and its charge comes back after the reload; once unlocked, the spiral tracker flies out with its view
// from the content pack and the dexterous shot carries the hero.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "buildings/UpgradeEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/ViewComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/AoETargetGroupComponent.h"
#include "combat/DirectionLookComponent.h"
#include "combat/HealthComponent.h"
#include "combat/TargetComponent.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/IdComponent.h"
#include "engine/ecs/World.h"
#include "engine/scene/Transform.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AttackState.h"
#include "hero/DexterousDashComponent.h"
#include "hero/SpiralTrackerComponent.h"
#include "hero/SpiralTrackerView.h"
#include "hero/ChargesComponent.h"
#include "hero/PlayerComponent.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>

namespace {

using Engine::Ecs::Exclude;
using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

// Plays two separate battles through the ability panel's buttons and judges the results from the
// component stores of the battle's ECS world. Each test builds its own GameRun, enters level 1 by
// the shared route and takes filters that it keeps by reference, so entities spawned later show up
// in them. Waiting comes before reading throughout: entity ids are taken from a filter once a
// RunUntil has seen it filled, and a click follows a wait for the battle to be ready. The bound
// passed to RunUntil turns a stalled step into a failed assertion.
class AbilityScenario : public Scenario::ScenarioTest {};

TEST_F(AbilityScenario, TheFlareFromThePanelStrikesAnEnemyAheadOfTheHero)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();
    auto& heroes = world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::TransformComponent>>();
    auto& flares = world->GetFilter<Include<Orv::Hero::BurstingFlareAbilityComponent, Orv::Hero::ChargesComponent>>();
    const char* flareButton = "ScreenController/UiRoot/BattleScreen/AbilityPanel/Ability0/Press";
    // The hero and flare entities and the button need not appear in the same step, so all are
    // awaited together. The button is looked up afresh in each poll and may still be null or
    // inactive.
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* button = UiTestDriver::Find(flareButton);
        return !heroes.IsEmpty() && !flares.IsEmpty() && button != nullptr && button->ActiveInHierarchy();
    }, 900)) << "the hero, its flare and the flare's button";
    const std::int32_t hero = heroes.First();
    const std::int32_t flare = flares.First();
    // This count is the baseline for the later checks: 1 here, 0 once the strike begins, 1 again
    // after the reload.
    ASSERT_EQ(world->GetStore<Orv::Hero::ChargesComponent>().Get(flare).CurrentAmount, 1) << "level 1 from the start content";

    // The first wave's first enemy, once it is on the road: the hero stands 3 ahead of it, facing it.
    const std::int32_t level = world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First();
    const char* startWave = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* button = UiTestDriver::Find(startWave);
        return button != nullptr && button->ActiveInHierarchy();
    }, 900));
    ASSERT_TRUE(game.driver.Click(startWave));
    // The wave marker sits on the level's own entity, so it is looked up by that id and not
    // through a filter.
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Battle::WaveInProgressComponent>().Has(level); }, 10));
    // Leaving out dead entities keeps a fallen enemy from being picked as the target.
    auto& enemies = world->GetFilter<Include<Orv::Battle::EnemyComponent, Orv::Combat::HealthComponent, Orv::Ecs::TransformComponent>,
                                      Exclude<Orv::Ecs::DeadComponent>>();
    ASSERT_TRUE(game.RunUntil([&] { return !enemies.IsEmpty(); }, 600)) << "an enemy of the first wave";
    // The extra steps let the enemy move on from where it spawned. Its presence is then asserted
    // again, because the earlier wait says nothing about the state after them.
    game.Run(30);
    ASSERT_FALSE(enemies.IsEmpty());
    const std::int32_t enemy = enemies.First();
    // The packed form can be tested for life later and compared with the flare's target list. The
    // plain id alone cannot tell whether its entity still exists.
    const auto enemyPacked = world->Pack(enemy);
    const glm::vec3 at = world->GetStore<Orv::Ecs::TransformComponent>().Get(enemy).Transform->Position();
    auto* heroTransform = world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform.Get();
    heroTransform->SetPosition(at + glm::vec3(3.0f, 0.0f, 0.0f));
    // The hero was put at +3 on x from the enemy, so the enemy lies towards -x. With the enemy at
    // x = 10 the hero stands at 13 and must look along (-1, 0, 0) to have it ahead.
    world->GetStore<Orv::Combat::DirectionLookComponent>().Get(hero).RotationPivot->SetForward({-1.0f, 0.0f, 0.0f});
    // Health is read before the click, so a later value below it can be put down to what happened
    // after the button was pressed.
    const float before = world->GetStore<Orv::Combat::HealthComponent>().Get(enemy).Value;

    ASSERT_TRUE(game.driver.Click(flareButton));
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* state = world->GetStore<Orv::Hero::AttackState>().TryGet(hero);
        // Being in an attack state is not enough, since the hero may attack by other means. The
        // damage dealer must be the flare's own entity.
        return state != nullptr && state->DamageDealer == world->Pack(flare);
    }, 5)) << "the hero strikes with the flare";
    // The charge is already spent when the attack state appears, not when the hits land.
    EXPECT_EQ(world->GetStore<Orv::Hero::ChargesComponent>().Get(flare).CurrentAmount, 0);
    // The enemy is among the victims the flare took in its box.
    std::int32_t group = Engine::Ecs::NoEntity;
    // The victims are reached in two hops: the flare's target component holds a packed reference
    // to a group entity, and that group holds the list. Unpack writes the group's id into the
    // variable above and returns false if the entity is gone, which stops the test before the list
    // is read.
    const auto* victims = world->GetStore<Orv::Combat::TargetComponent>().TryGet(flare);
    ASSERT_TRUE(victims != nullptr && victims->Target.Unpack(world, group));
    const auto& targets = world->GetStore<Orv::Combat::AoETargetGroupComponent>().Get(group).Targets;
    EXPECT_NE(std::find(targets.begin(), targets.end(), enemyPacked), targets.end());
    // A killed enemy counts as hit too. Life is tested first, so the health store is not read for
    // an entity that no longer exists.
    ASSERT_TRUE(game.RunUntil([&] {
        return !enemyPacked.IsAlive(world) || world->GetStore<Orv::Combat::HealthComponent>().Get(enemy).Value < before;
    }, 120)) << "the flare's hits reach the enemy";
    // The reload gives the charge back.
    EXPECT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Hero::ChargesComponent>().Get(flare).CurrentAmount == 1; },
                              60 * 20));
}

TEST_F(AbilityScenario, TheTrackerAndTheDashRunFromThePanelOnceUnlocked)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();
    auto& heroes = world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::TransformComponent>>();
    auto& spirals = world->GetFilter<Include<Orv::Hero::SpiralTrackerAbilityComponent, Orv::Hero::ChargesComponent>>();
    auto& dashes = world->GetFilter<Include<Orv::Hero::DexterousShotAbilityComponent, Orv::Hero::ChargesComponent>>();
    const char* trackerButton = "ScreenController/UiRoot/BattleScreen/AbilityPanel/Ability1/Press";
    const char* dashButton = "ScreenController/UiRoot/BattleScreen/AbilityPanel/Ability2/Press";
    // Three entities are needed before their ids can be taken, and the dash button must be active
    // in the panel.
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* button = UiTestDriver::Find(dashButton);
        return !heroes.IsEmpty() && !spirals.IsEmpty() && !dashes.IsEmpty() && button != nullptr && button->ActiveInHierarchy();
    }, 900));
    const std::int32_t hero = heroes.First();
    const std::int32_t spiral = spirals.First();
    const std::int32_t dash = dashes.First();
    // Locked at level 0 in level 1; a free upgrade opens each.
    for (const std::int32_t ability : {spiral, dash}) {
        // Both abilities must start without charges. Otherwise the wait for a count above 0 would
        // pass at once and prove nothing about the upgrade.
        ASSERT_EQ(world->GetStore<Orv::Hero::ChargesComponent>().Get(ability).CurrentAmount, 0);
        Orv::Ecs::EcsExtensions::SendEvent(ability, Orv::Buildings::UpgradeEvent{true, false}, world);
    }
    ASSERT_TRUE(game.RunUntil([&] {
        return world->GetStore<Orv::Hero::ChargesComponent>().Get(spiral).CurrentAmount > 0 &&
               world->GetStore<Orv::Hero::ChargesComponent>().Get(dash).CurrentAmount > 0;
    }, 10));

    // The tracker flies out with its view from the content pack and opens its zone where it stops.
    ASSERT_TRUE(game.driver.Click(trackerButton));
    // The filter asks for the view as well as the tracker, so a tracker whose view has not been
    // attached yet does not end the wait.
    auto& trackers = world->GetFilter<Include<Orv::Hero::SpiralTrackerComponent, Orv::Ecs::ViewComponent>>();
    ASSERT_TRUE(game.RunUntil([&] { return !trackers.IsEmpty(); }, 120)) << "a tracker with its view";
    const std::int32_t tracker = trackers.First();
    // Arrival is read from the view object: its spin component turning active is the sign. A null
    // view or a missing component only means another poll.
    ASSERT_TRUE(game.RunUntil([&] {
        auto* view = world->GetStore<Orv::Ecs::ViewComponent>().Get(tracker).View.Get();
        const auto* spin = view != nullptr ? view->GetGameObject().GetComponent<Orv::Hero::SpiralTrackerView>() : nullptr;
        return spin != nullptr && spin->Active();
    }, 300)) << "the tracker arrives";
    game.Run(60);

    // The dash carries the hero along its facing.
    auto* heroTransform = world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform.Get();
    // The position is copied just before the click, so movement during the tracker's part of the
    // test does not count towards the dash.
    const glm::vec3 start = heroTransform->Position();
    ASSERT_TRUE(game.driver.Click(dashButton));
    ASSERT_TRUE(game.RunUntil([&] { return glm::distance(heroTransform->Position(), start) > 1.0f; }, 120))
        << "the hero dashes";
    // The dash is over when no entity carries its component any more; the distance check above
    // passes while it may still be under way.
    EXPECT_TRUE(game.RunUntil([&] { return world->GetFilter<Include<Orv::Hero::DexterousDashComponent>>().IsEmpty(); }, 120))
        << "the dash ends";
}

} // namespace
