// The analytics of level 1 as a player plays it: every wave started with the start-wave button, its enemies
// walking the road to the Nexus, the level won after the last wave. The journal of the desktop analytics
// service must hold the level's start, each wave's start and finish with the wave's reward between them, and
// the level's finish, in this order and with the figures the battle had. The battle screen's wave bars show
// the waves between waves and the running wave's spawned share while it runs.
#include "LevelOneRoute.h"
#include "ScenarioTest.h"

#include "battle/BattleWorldStarter.h"
#include "battle/NexusComponent.h"
#include "battle/OnWaveUiUpdateEvent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveScrollBarView.h"
#include "battle/WaveTemplateView.h"
#include "combat/HealthComponent.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/events/PackedEventComponent.h"
#include "engine/camera/Camera.h"
#include "engine/ecs/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ui/WaveBarView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using Engine::Ecs::Include;
using Engine::Scene::SceneManager;
using Engine::Ui::UiTestDriver;
using Json = nlohmann::json;

class LevelAnalyticsScenario : public Scenario::ScenarioTest {};

// What the test saw of one wave in the world.
struct PlayedWave {
    int NexusAtStart = 0;
    int NexusAtEnd = 0;
    // The shares of the wave's enemies the HUD reported as they spawned.
    std::vector<float> Reported;
    // The waves' scroll bar faded out and the running wave's bar showed this wave's number.
    bool ScrollBarHidden = false;
    bool WaveBarShown = false;
};

// The HUD's progress reports in the carriers waiting for the next frame.
void CollectReported(Engine::Ecs::World& world, std::vector<float>& reported)
{
    auto& carriers = world.GetStore<Orv::Ecs::PackedEventComponent>();
    for (const auto carrier : world.GetFilter<Include<Orv::Ecs::PackedEventComponent>>()) {
        if (const auto* update = carriers.Get(carrier).EventData.As<Orv::Battle::OnWaveUiUpdateEvent>()) {
            reported.push_back(update->Progress);
        }
    }
}

// The battle's own events, from the level's start on.
std::vector<Json> BattleEvents(const std::vector<Json>& journal)
{
    static const std::set<std::string> battle{"level_start", "level_finish", "stage_start",  "stage_finish",
                                              "soft_currency", "hard_currency", "tower_action", "dead",
                                              "lvl_up",        "tp_nexus",      "bubble_expanded", "outpost_done"};
    std::vector<Json> events;
    bool started = false;
    for (const auto& entry : journal) {
        const std::string name = entry.value("name", "");
        started = started || name == "level_start";
        if (started && battle.contains(name)) {
            // The service keeps an event's parameters as the JSON text the game handed over.
            Json event = entry;
            event["parameters"] = Json::parse(entry.value("parameters", "{}"));
            events.push_back(event);
        }
    }
    return events;
}

TEST_F(LevelAnalyticsScenario, APlayedLevelReportsItsStartEachWaveWithItsRewardAndItsFinishInOrder)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();
    const auto level = world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First();
    const auto nexus = world->GetFilter<Include<Orv::Battle::NexusComponent>>().First();
    const auto nexusHealth = [&] {
        return static_cast<int>(std::nearbyint(world->GetStore<Orv::Combat::HealthComponent>().Get(nexus).Value));
    };
    auto& inProgress = world->GetStore<Orv::Battle::WaveInProgressComponent>();
    const char* button = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";

    ASSERT_TRUE(game.RunUntil([&] { return UiTestDriver::Find(button) != nullptr; }, 900)) << "the battle screen opens";
    auto* hud = UiTestDriver::Find("ScreenController/UiRoot/BattleScreen/Hud");
    ASSERT_NE(hud, nullptr);
    auto* scrollBar = hud->GetComponentInChildren<Orv::Battle::WaveScrollBarView>(true);
    auto* waveBar = hud->GetComponentInChildren<Orv::Ui::WaveBarView>(true);
    ASSERT_NE(scrollBar, nullptr);
    ASSERT_NE(waveBar, nullptr);
    const auto scrollAlpha = [&] { return scrollBar->GetComponent<Engine::Ui::CanvasGroup>()->Alpha.Get(); };

    std::vector<PlayedWave> played;
    for (int wave = 0; wave < 4; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave + 1));
        ASSERT_TRUE(game.RunUntil([&] {
            const auto* found = UiTestDriver::Find(button);
            return found != nullptr && found->ActiveInHierarchy() && scrollAlpha() == 1.0f;
        }, 900)) << "the start-wave button and the waves' bar come back between waves";
        // The waves' bar: one icon per wave, the passed ones filled, the last the boss.
        const auto icons = scrollBar->Waves();
        ASSERT_EQ(icons.size(), 4u);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            EXPECT_FLOAT_EQ(icons[i]->Fill(), i < static_cast<std::size_t>(wave) ? 1.0f : 0.0f) << "icon " << i + 1;
            EXPECT_EQ(icons[i]->IsBoss(), i == 3);
        }
        EXPECT_FALSE(waveBar->GetGameObject().ActiveSelf());
        PlayedWave seen;
        seen.NexusAtStart = nexusHealth();
        ASSERT_TRUE(game.driver.Click(button));
        ASSERT_TRUE(game.RunUntil([&] { return inProgress.Has(level); }, 10));
        const auto* number = waveBar->GetTransform().Find("Number")->GetGameObject().GetComponent<Engine::Ui::Text>();
        ASSERT_TRUE(game.RunUntil([&] {
            CollectReported(*world, seen.Reported);
            seen.ScrollBarHidden = seen.ScrollBarHidden || scrollAlpha() == 0.0f;
            seen.WaveBarShown = seen.WaveBarShown || (waveBar->GetGameObject().ActiveInHierarchy() &&
                                                      number->GetText() == std::to_string(wave + 1));
            return !inProgress.Has(level);
        }, 6000)) << "the wave's enemies reach the Nexus";
        EXPECT_TRUE(seen.ScrollBarHidden);
        EXPECT_TRUE(seen.WaveBarShown);
        seen.NexusAtEnd = nexusHealth();
        played.push_back(seen);
    }
    ASSERT_TRUE(game.RunUntil([&] { return world->GetStore<Orv::Core::LevelCompleteComponent>().Has(level); }, 60))
        << "the last wave wins the level";
    game.Run(5);

    // The HUD reported each spawn of each wave as its share of the wave: 5, 8, 9 and 9 enemies.
    const std::vector<int> enemies{5, 8, 9, 9};
    for (std::size_t wave = 0; wave < played.size(); ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave + 1));
        ASSERT_EQ(played[wave].Reported.size(), static_cast<std::size_t>(enemies[wave]));
        for (std::size_t i = 0; i < played[wave].Reported.size(); ++i) {
            EXPECT_FLOAT_EQ(played[wave].Reported[i], static_cast<float>(i + 1) / static_cast<float>(enemies[wave]));
        }
    }

    const auto events = BattleEvents(Scenario::AnalyticsEvents(dataFolder));
    std::vector<std::string> names;
    for (const auto& event : events) {
        names.push_back(event["name"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"level_start",
                                               "stage_start", "stage_finish", "soft_currency",
                                               "stage_start", "stage_finish", "soft_currency",
                                               "stage_start", "stage_finish", "soft_currency",
                                               "stage_start", "stage_finish",
                                               "level_finish"}));
    ASSERT_EQ(names.size(), 13u);
    const auto params = [&](std::size_t at) -> const Json& { return events[at]["parameters"]; };

    // The level's start and finish name the level and carry the common block of the battle as it stood.
    EXPECT_EQ(params(0)["location_name"], "Level1");
    EXPECT_EQ(params(0)["level_number"], 1);
    EXPECT_EQ(params(0)["stage_number"], 0);
    EXPECT_EQ(params(0)["hero_level"], 1);
    EXPECT_EQ(params(0)["soft_balance"], 150) << "level 1's start gold";
    EXPECT_EQ(params(0)["nexus_hp"], 600);
    EXPECT_EQ(params(0)["all_kills"], 0);
    EXPECT_EQ(params(12)["location_name"], "Level1");
    EXPECT_EQ(params(12)["soft_balance"], 150 + 50 + 60 + 70);
    EXPECT_EQ(params(12)["stage_number"], 3) << "the last wave leaves the passed waves at its index";

    const std::vector<int> rewards{50, 60, 70};
    int gold = 150;
    for (int wave = 0; wave < 4; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave + 1));
        const std::size_t start = 1 + static_cast<std::size_t>(wave) * 3;
        const Json& started = params(start);
        const Json& finished = params(start + 1);
        for (const Json* stage : {&started, &finished}) {
            EXPECT_EQ((*stage)["stage_num"], wave + 1);
            EXPECT_EQ((*stage)["start_number"], 1) << "each wave was started once";
            EXPECT_EQ((*stage)["stage_type"], "common_stage");
            EXPECT_EQ((*stage)["active_towers"], "CrystalicTowerComponent:0/SubzeroTowerComponent:0/TeslaTowerComponent:0");
            EXPECT_EQ((*stage)["soft_balance"], gold);
        }
        EXPECT_EQ(started["stage_number"], wave);
        // The wave's end reaches the analytics in the frame in which the wave systems, which run first, count
        // it as passed (the last one stays at its index).
        EXPECT_EQ(finished["stage_number"], std::min(wave + 1, 3));
        EXPECT_EQ(started["nexus_hp"], played[static_cast<std::size_t>(wave)].NexusAtStart);
        EXPECT_EQ(finished["nexus_hp"], played[static_cast<std::size_t>(wave)].NexusAtEnd);
        EXPECT_EQ(finished["result"], "win");
        EXPECT_EQ(finished["lose_reason"], "");
        EXPECT_EQ(finished["progress"], 100);
        EXPECT_EQ(finished["nexus_dmg"],
                  played[static_cast<std::size_t>(wave)].NexusAtStart - played[static_cast<std::size_t>(wave)].NexusAtEnd);
        EXPECT_GT(finished["nexus_dmg"].get<int>(), 0) << "the wave's enemies hit the Nexus";
        EXPECT_EQ(finished["kills"], 0) << "nobody killed them: they collapsed at the Nexus";
        EXPECT_EQ(finished["boss"], 0);
        EXPECT_EQ(finished["shoots"], 0);
        EXPECT_EQ(finished["soft"], 0) << "the wave's reward comes after its finish";
        EXPECT_GT(finished["time"].get<long>(), 0);
        if (wave < 3) {
            const Json& reward = params(start + 2);
            EXPECT_EQ(reward["action"], "income");
            EXPECT_EQ(reward["item_id"], "wave_complete");
            EXPECT_EQ(reward["value"], rewards[static_cast<std::size_t>(wave)]);
            EXPECT_EQ(reward["soft_balance"], gold) << "reported before the resources take the change";
            gold += rewards[static_cast<std::size_t>(wave)];
        }
    }
}

// A lost wave's finish reports the share of its enemies that the HUD's wave bar last showed.
TEST_F(LevelAnalyticsScenario, ALostWaveReportsTheShareOfItsEnemiesTheHudLastShowed)
{
    Scenario::GameRun game(dataFolder, 0);
    auto* starter = Scenario::EnterLevelOneBattle(game);
    ASSERT_NE(starter, nullptr);
    auto* world = starter->World();
    const auto level = world->GetFilter<Include<Orv::Core::LevelDataComponent>>().First();
    const auto nexus = world->GetFilter<Include<Orv::Battle::NexusComponent>>().First();
    const char* button = "ScreenController/UiRoot/BattleScreen/Hud/StartWave";
    ASSERT_TRUE(game.RunUntil([&] {
        const auto* found = UiTestDriver::Find(button);
        return found != nullptr && found->ActiveInHierarchy();
    }, 900));
    // A full Nexus outlasts level 1's collapses: this one falls to the first grunt that reaches it.
    world->GetStore<Orv::Combat::HealthComponent>().Get(nexus).Value = 1.0f;
    ASSERT_TRUE(game.driver.Click(button));
    auto& inProgress = world->GetStore<Orv::Battle::WaveInProgressComponent>();
    ASSERT_TRUE(game.RunUntil([&] { return inProgress.Has(level); }, 10));
    std::vector<float> reported;
    ASSERT_TRUE(game.RunUntil([&] {
        CollectReported(*world, reported);
        return !inProgress.Has(level);
    }, 3000)) << "the Nexus falls and the wave is lost";
    game.Run(5);
    ASSERT_FALSE(reported.empty());
    ASSERT_LT(reported.back(), 1.0f) << "the Nexus fell before the whole wave had spawned";

    const auto events = BattleEvents(Scenario::AnalyticsEvents(dataFolder));
    const auto finish = std::find_if(events.begin(), events.end(),
                                     [](const Json& event) { return event["name"] == "stage_finish"; });
    ASSERT_NE(finish, events.end());
    const Json& params = (*finish)["parameters"];
    EXPECT_EQ(params["result"], "lose");
    EXPECT_EQ(params["lose_reason"], "nexus_destroy");
    EXPECT_EQ(params["progress"], static_cast<int>(std::nearbyint(reported.back() * 100.0f)));
    EXPECT_EQ(params["nexus_hp"], 0);
    EXPECT_EQ(params["stage_num"], 1);
}

} // namespace
