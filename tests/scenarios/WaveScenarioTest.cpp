// The first wave of level 1 as a player plays it: a tap on the start-wave button, enemies out of the portal at
// their queue's delays walking the road, collapsing at the Nexus, and the wave's end with its pay and saves.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/ActivePortalComponent.h"
#include "battle/BattleWorldStarter.h"
#include "battle/EnemyComponent.h"
#include "battle/NavigationComponent.h"
#include "battle/NexusComponent.h"
#include "battle/PathSectionView.h"
#include "battle/WaveEnemyComponent.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "combat/HealthComponent.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/Scene.h"
#include "engine/spline/SplineTool.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;

class WaveScenario : public Scenario::ScenarioTest {};

TEST_F(WaveScenario, LevelOneFirstWaveSpawnsWalksCollapsesAtTheNexusAndPays)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();

    // The road, its portal and the Nexus are in place; between waves the road is shown, not active.
    auto* road = SceneManager::FindObjectOfType<Orv::Battle::PathSectionView>();
    ASSERT_NE(road, nullptr);
    EXPECT_FLOAT_EQ(road->PreviousProgress(), 0.5f);
    auto& nexusFilter = world->GetFilter<Include<Orv::Battle::NexusComponent>>();
    ASSERT_EQ(nexusFilter.GetEntitiesCount(), 1);
    const auto nexus = nexusFilter.First();
    auto& portals = world->GetFilter<Include<Orv::Battle::ActivePortalComponent>>();
    EXPECT_TRUE(portals.IsEmpty());

    // The start-wave button shows once the battle screen is up.
    const char* button = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* found = UiTestDriver::Find(button);
        return found != nullptr && found->ActiveInHierarchy();
    }, 900));
    auto* player = starter->SharedData()->PlayerProfileManager;
    ASSERT_NE(player->Data(), nullptr);
    const auto gold = [&] {
        for (const auto& [id, amount] : player->Data()->Resources) {
            if (id == "Gold") {
                return amount;
            }
        }
        return 0;
    };
    const int goldBefore = gold();
    ASSERT_TRUE(game.driver.Click(button));
    const auto level = world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First();
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Battle::WaveInProgressComponent>().Has(level); }, 10));
    const double started = Engine::Core::Time::TimeSinceStart();
    EXPECT_FALSE(portals.IsEmpty()) << "the wave's portal spawns";
    game.Run(2);
    EXPECT_FLOAT_EQ(road->PreviousProgress(), 1.0f) << "the wave's road is active";

    // Follow the wave: spawn times, progress along the road, collapses at the Nexus.
    const auto* spline = road->GetComponent<Engine::Spline::SplineTool>();
    ASSERT_NE(spline, nullptr);
    std::vector<double> spawnTimes;
    // Keyed by id and generation: a collapsed enemy's id may be handed to the next one.
    using Key = std::pair<std::int32_t, std::int32_t>;
    std::map<Key, float> firstDistance;
    std::map<Key, float> lastDistance;
    std::set<Key> dead;
    int damageEvents = 0;
    auto& enemies = world->GetFilter<Include<Orv::Battle::WaveEnemyComponent, Orv::Ecs::ViewComponent>>();
    const bool ended = game.RunUntil([&] {
        // Between frames a sent event waits on its carrier for the next frame's unpacking.
        for (const auto carrier : world->GetFilter<Include<Orv::Ecs::PackedEventComponent>>()) {
            const auto* hit = world->GetStore<Orv::Ecs::PackedEventComponent>().Get(carrier).EventData.As<Orv::Combat::ApplyDamageEvent>();
            damageEvents += hit != nullptr && hit->Target == world->Pack(nexus) && hit->Owner == Orv::Ecs::Owner::Enemy;
        }
        for (const auto enemy : enemies) {
            const auto* view = world->GetStore<Orv::Ecs::ViewComponent>().Get(enemy).View.Get();
            if (view == nullptr) {
                continue;
            }
            const float along = spline->Vertices().GetClosestDistanceAlongPath(view->GetTransform().Position());
            const Key key{enemy, world->GetGeneration(enemy)};
            if (!firstDistance.contains(key)) {
                firstDistance[key] = along;
                spawnTimes.push_back(Engine::Core::Time::TimeSinceStart() - started);
            }
            lastDistance[key] = along;
            if (world->GetStore<Orv::Ecs::DeadComponent>().Has(enemy)) {
                dead.insert(key);
            }
        }
        return !world->GetStore<Orv::Battle::WaveInProgressComponent>().Has(level);
    }, 3000);
    ASSERT_TRUE(ended) << spawnTimes.size() << " spawned";

    // Five grunts, 2.2 s apart from 2.2 s on; each wait starts in the frame after the last one ended.
    ASSERT_EQ(spawnTimes.size(), 5u);
    const double frame = 1.0 / 60.0;
    for (std::size_t i = 0; i < spawnTimes.size(); ++i) {
        EXPECT_NEAR(spawnTimes[i], 2.2 * static_cast<double>(i + 1), frame * static_cast<double>(i + 2)) << "enemy " << i;
    }
    const float length = spline->Vertices().Length();
    for (const auto& [enemy, start] : firstDistance) {
        EXPECT_LT(start, 1.0f) << "enemies appear at the road's start";
        EXPECT_GT(lastDistance[enemy], length - 2.5f) << "and walk it to the Nexus";
    }
    EXPECT_TRUE(dead.empty()) << "nobody killed them: they collapsed";
    EXPECT_EQ(damageEvents, 5) << "each collapse hits the Nexus once";
    game.Run(2);
    const auto& nexusHealth = world->GetStore<Orv::Combat::HealthComponent>().Get(nexus);
    EXPECT_FLOAT_EQ(nexusHealth.MaxValue, 600.0f) << "level 1 of the Nexus";
    EXPECT_FLOAT_EQ(nexusHealth.Value, 600.0f - 5 * 6.0f) << "five level-1 grunts of 6 damage";
    EXPECT_TRUE(portals.IsEmpty());
    EXPECT_EQ(world->GetFilter<Include<Orv::Battle::EnemyComponent>>().GetEntitiesCount(), 0);

    // The frame after the end pays and moves the profile on; the one after saves it (both have passed).
    game.Run(1);
    EXPECT_EQ(world->GetStore<Orv::Core::LevelDataComponent>().Get(level).WavePassed, 1);
    EXPECT_EQ(player->Data()->WavesPassed, 1);
    EXPECT_EQ(gold(), goldBefore + 50) << "the first wave's complete reward";
    const std::string saved = game.app.Prefs().GetString("PlayerData");
    EXPECT_NE(saved.find("\"WavesPassed\":1"), std::string::npos) << saved;
    EXPECT_NE(game.app.Prefs().GetString("MetaData").find("\"LastLoadedLevel\""), std::string::npos);
    EXPECT_FLOAT_EQ(road->PreviousProgress(), 0.5f) << "between waves the road is shown again";
}

} // namespace
