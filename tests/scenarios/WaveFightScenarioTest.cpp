// Level 1's first wave meeting the hero beside the road: the grunts that pass leave the road, close in and hit
// the spawned hero with their melee attack through the damage pipeline.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/AggressiveBehaviourComponent.h"
#include "battle/BattleWorldStarter.h"
#include "battle/PathSectionView.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "combat/HealthComponent.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/links/TransformComponent.h"
#include "engine/camera/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineTool.h"
#include "game/GameLayers.h"
#include "hero/PlayerComponent.h"

#include <gtest/gtest.h>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

// Adds nothing to the base fixture and only gives the fight a suite name of its own. The test
// places the hero by the road, starts the wave through the button and then watches events and
// health together.
class WaveFightScenario : public Scenario::ScenarioTest {};

TEST_F(WaveFightScenario, LevelOneGruntsLeaveTheRoadAndHitTheHeroBesideIt)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();

    // The hero, once spawned, steps beside the middle of the road.
    auto& heroes = world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::TransformComponent>>();
    // The filter is held by reference and asked again on each check, so it shows the hero as soon
    // as the systems spawn it.
    ASSERT_TRUE(game.RunUntil([&] { return !heroes.IsEmpty(); }, 900));
    const std::int32_t hero = heroes.First();
    auto* heroView = world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform.Get();
    ASSERT_NE(heroView, nullptr);
    auto* road = SceneManager::FindObjectOfType<Orv::Battle::PathSectionView>();
    ASSERT_NE(road, nullptr);
    const auto* spline = road->GetComponent<Engine::Spline::SplineTool>();
    ASSERT_NE(spline, nullptr);
    const auto& path = spline->Vertices();
    // Half of the length measured along the road, so the point lies on the path even where it
    // bends.
    const glm::vec3 middle = path.GetPointAtDistance(path.Length() * 0.5f, Engine::Spline::EndOfPath::Stop);
    // Moved 1.5 units aside along x, so grunts that keep to the road would walk past the hero.
    heroView->SetPosition(middle + glm::vec3{1.5f, 0.0f, 0.0f});
    // Looks the component up again at each call and returns a copy, so no reference into the store
    // is kept while frames run and entities come and go.
    const auto health = [&] { return world->GetStore<Orv::Combat::HealthComponent>().Get(hero); };
    ASSERT_FLOAT_EQ(health().MaxValue, 150.0f) << "the hero's first level";
    // The hero stands on its own layer, and the running game keeps enemy shots off the enemies.
    using Orv::Game::GameLayers;
    EXPECT_EQ(heroView->GetGameObject().Layer(), Engine::Scene::Layers::NameToLayer("Player"));
    EXPECT_TRUE(Engine::Physics::Physics::GetIgnoreLayerCollision(GameLayers::EnemyProjectile, GameLayers::Enemy));
    // The counterpart of the check above: enemy shots must pass through enemies but still hit the
    // hero.
    EXPECT_FALSE(Engine::Physics::Physics::GetIgnoreLayerCollision(GameLayers::EnemyProjectile, GameLayers::Player));

    const char* button = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
    // The button may exist while its screen is still hidden, so being found is not enough for the
    // click.
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* found = UiTestDriver::Find(button);
        return found != nullptr && found->ActiveInHierarchy();
    }, 900));
    ASSERT_TRUE(game.driver.Click(button));
    const auto level = world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First();
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Battle::WaveInProgressComponent>().Has(level); }, 10));

    int meleeHits = 0;
    bool chased = false;
    const bool hurt = game.RunUntil([&] {
        // Kept once true, because a grunt may have stopped being aggressive by the time the wait
        // ends.
        chased = chased || !world->GetFilter<Include<Orv::Battle::AggressiveBehaviourComponent>>().IsEmpty();
        for (const auto carrier : world->GetFilter<Include<Orv::Ecs::PackedEventComponent>>()) {
            // As gives null for a carrier that holds another kind of event, so the null test has
            // to come first in the condition below.
            const auto* hit = world->GetStore<Orv::Ecs::PackedEventComponent>().Get(carrier).EventData.As<Orv::Combat::ApplyDamageEvent>();
            // Adds 1 when all three conditions hold and 0 otherwise. The owner check keeps damage
            // from other sources out of the count.
            meleeHits += hit != nullptr && hit->Target == world->Pack(hero) && hit->Owner == Orv::Ecs::Owner::Enemy;
        }
        // Both parts are needed: a counted event shows only that a hit was sent, and the lower
        // health shows that the damage pipeline applied it.
        return meleeHits >= 2 && health().Value < 150.0f;
    }, 1800);
    ASSERT_TRUE(hurt) << meleeHits << " hits, health " << health().Value;
    EXPECT_TRUE(chased) << "a grunt left its road for the hero";
    // Level-1 grunts hit for 6, half as much again on a critical strike.
    const float taken = 150.0f - health().Value;
    // The bound is a single plain hit, although two were counted, because the latest event may
    // still wait on its carrier.
    EXPECT_GE(taken, 6.0f);
    // Every counted hit may be critical: two hits give at most 2 * 9 = 18, and the extra 0.01
    // absorbs float rounding.
    EXPECT_LE(taken, static_cast<float>(meleeHits) * 9.0f + 0.01f);
}

} // namespace
