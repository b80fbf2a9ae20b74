// The battle's analytics: a played level's events in order with their parameters, the halt after the level
// is complete, and the reports of buildings, currencies and deaths.
#include "battle/AnalyticsSystem.h"
#include "battle/BossEnemyComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/NexusComponent.h"
#include "battle/OnLevelCompletedEvent.h"
#include "battle/OnLevelStartedRequest.h"
#include "battle/OnWaveUiUpdateEvent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveLoseEvent.h"
#include "battle/WaveStartEvent.h"
#include "buildings/BuildEvent.h"
#include "buildings/OnBuildingRemovedEvent.h"
#include "buildings/OnBuildingUpgradedEvent.h"
#include "buildings/TeslaTowerComponent.h"
#include "combat/HealthComponent.h"
#include "combat/OnHealthChangedEvent.h"
#include "core/config/Content.h"
#include "core/config/Price.h"
#include "core/profiles/ReasonComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/SharedData.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/shared/OnDeathEvent.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RecordingAttributionService.h"
#include "engine/services/ServiceKeys.h"
#include "hero/LevelComponent.h"
#include "hero/PlayerComponent.h"
#include "tests/core/services/AnalyticsTestSources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::Battle;
using Orv::Ecs::EcsExtensions;
using Orv::Core::AnalyticsParams::LoseReason;

// Drives the analytics system through whole frames over a small world of one level, one hero and
// one Nexus. A test queues events through the helpers, runs Frame so that the group handles them,
// then reads the recorded reports with Params and the running figures through the manager's Data.
// The fixture is built anew for each test, so kills and start numbers begin afresh.
class AnalyticsSystemTest : public ::testing::Test {
protected:
    // The group takes the address of _shared before the manager exists, so the manager's pointer
    // must be in place by the time Init runs at the end. The system order matters too: events are
    // unpacked before the analytics system reads them and cleaned up after it.
    AnalyticsSystemTest()
    {
        _sources.Waves = 2;
        _manager = std::make_unique<Orv::Core::AnalyticsManager>(_preferences, _sources, _analytics, _attribution,
                                                                 Engine::Services::ServiceKeys{"app", "dev"});
        _shared.AnalyticsManager = _manager.get();
        World = _owner.get();
        Level = World->NewEntity();
        World->GetStore<Orv::Core::LevelDataComponent>().Add(Level).LevelId = "level_1";
        Hero = World->NewEntity();
        World->GetStore<Orv::Hero::PlayerComponent>().Add(Hero);
        World->GetStore<Orv::Hero::LevelComponent>().Add(Hero).Value = 1;
        // 34.5 lies halfway and is expected as 34, where rounding halves up would give 35. The
        // Nexus's 900.4 below is expected as 900.
        World->GetStore<Orv::Combat::HealthComponent>().Add(Hero) = {120.0f, 34.5f};
        Nexus = World->NewEntity();
        World->GetStore<NexusComponent>().Add(Nexus);
        World->GetStore<Orv::Combat::HealthComponent>().Add(Nexus) = {1000.0f, 900.4f};
        _group.Add<Orv::Ecs::EventUnpackSystem>();
        _group.Add<AnalyticsSystem>();
        _group.Add<Orv::Ecs::EventCleanUpSystem>();
        _group.Init();
    }
    ~AnalyticsSystemTest() override { _group.Destroy(); }

    // One frame; the names of the events it reported.
    std::vector<std::string> Frame()
    {
        // The recorder keeps the events of earlier frames, so this count marks where the frame's
        // own events begin.
        const std::size_t before = _analytics.Events.size();
        _group.Run();
        std::vector<std::string> names;
        for (std::size_t i = before; i < _analytics.Events.size(); ++i) {
            names.push_back(_analytics.Events[i].Name);
        }
        return names;
    }

    // Parses the parameters of a report counted back from the newest: 0 is the last, and after a
    // frame with three reports 2 is the first of them. More than fromEnd events must have been
    // recorded, since the index is an unsigned subtraction.
    nlohmann::json Params(std::size_t fromEnd = 0) const
    {
        return nlohmann::json::parse(_analytics.Events[_analytics.Events.size() - 1 - fromEnd].Parameters);
    }

    // Reads the saved text and not the data in memory, so a test can tell a figure that was merely
    // counted from one that was written out.
    std::string Stored() const
    {
        return _preferences.GetString(Orv::Core::AnalyticsManager::AnalyticsDataKey);
    }

    void Kill(bool boss)
    {
        const auto enemy = World->NewEntity();
        World->GetStore<EnemyComponent>().Add(enemy);
        if (boss) {
            World->GetStore<BossEnemyComponent>().Add(enemy);
        }
        EcsExtensions::SendEvent(enemy, Orv::Ecs::OnDeathEvent{}, World);
    }

    // The reason is a component on the entity that carries the event, not a field of the event.
    // With no reason the component is left out, and a currency report then names its item as
    // unknown.
    void Change(const std::string& resource, int diff, const char* reason = nullptr)
    {
        const auto carrier = World->NewEntity();
        if (reason != nullptr) {
            World->GetStore<Orv::Core::ReasonComponent>().Add(carrier).Value = reason;
        }
        EcsExtensions::SendEvent(carrier, Orv::Core::ResourceChangeEvent{resource, diff}, World);
    }

    // The event is sent without figures, so a new value has to be in the entity's HealthComponent
    // beforehand, as in the step of the won wave.
    void Health(std::int32_t entity) { EcsExtensions::SendEvent<Orv::Combat::OnHealthChangedEvent>(World, entity); }

    Engine::Prefs::Preferences _preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Orv::Core::Testing::AnalyticsTestSources _sources;
    Engine::Services::RecordingAnalyticsService _analytics;
    Engine::Services::RecordingAttributionService _attribution;
    std::unique_ptr<Orv::Core::AnalyticsManager> _manager;
    Orv::Core::SharedData _shared;
    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::SystemGroup _group{_owner, &_shared};
    Engine::Ecs::World* World = nullptr;
    std::int32_t Level = -1;
    std::int32_t Hero = -1;
    std::int32_t Nexus = -1;
};

TEST_F(AnalyticsSystemTest, APlayedLevelReportsItsEventsInOrder)
{
    using Names = std::vector<std::string>;
    World->GetStore<OnLevelStartedRequest>().Add(World->NewEntity());
    World->GetStore<Orv::Buildings::TeslaTowerComponent>().Add(World->NewEntity());

    // One row is one frame: Act queues the input, Expected lists the reports in order, and Check
    // looks at the figures afterwards. The steps share one world and one manager, so each builds
    // on those before it and their order can't be changed.
    struct Step {
        const char* What;
        std::function<void()> Act;
        Names Expected;
        std::function<void()> Check;
    };
    const std::vector<Step> steps = {
        {"the start waits for the Nexus's health", [&] { Health(Hero); }, {}, [&] {
             EXPECT_EQ(_manager->Data().PlayerCurrentHp, 34); // halves go to the even neighbour
             EXPECT_EQ(_manager->Data().PlayerMaxHp, 120);
         }},
        {"both healths seen: the level starts", [&] { Health(Nexus); }, {"level_start"}, [&] {
             EXPECT_TRUE(World->GetFilter<Engine::Ecs::Include<OnLevelStartedRequest>>().IsEmpty());
             EXPECT_TRUE(_manager->Data().IsLevelStarted);
             EXPECT_EQ(_manager->Data().NexusCurrentHp, 900);
         }},
        {"a wave starts", [&] {
             // The activity time is 100 when the wave starts and 160 when it is won, which gives
             // the 60 reported as its time.
             _sources.ActivityTime = 100;
             EcsExtensions::SendEvent(World, WaveStartEvent{-1});
             EcsExtensions::SendEvent(World, WaveStartEvent{-1}); // one report however many
         },
         {"stage_start"}, [&] {
             const auto p = Params();
             EXPECT_EQ(p["stage_num"], 3);
             EXPECT_EQ(p["start_number"], 1);
             EXPECT_EQ(p["active_towers"], "CrystalicTowerComponent:0/SubzeroTowerComponent:0/TeslaTowerComponent:1");
         }},
        {"kills and resource changes", [&] {
             World->GetStore<WaveInProgressComponent>().Add(Level);
             // Two deaths and four resource changes lead to three reports. Kills are just counted
             // until the wave ends, and the change of -1 in the Crystalic tower gives no report.
             Kill(false);
             Kill(true);
             Change("Gold", 10, "enemies_drop");
             Change("Gems", -3);
             Change("CrystalicTowerComponent", 1, "outpost_reward");
             Change("CrystalicTowerComponent", -1);
             EcsExtensions::SendEvent(World, OnWaveUiUpdateEvent{0.4f});
         },
         {"soft_currency", "hard_currency", "tower_action"}, [&] {
             // Params counts from the newest report, so 2, 1 and 0 stand for Gold, Gems and the
             // tower in the order they were sent. Currency values are signed numbers, while the
             // tower's value is text.
             EXPECT_EQ(Params(2)["action"], "income");
             EXPECT_EQ(Params(2)["item_id"], "enemies_drop");
             EXPECT_EQ(Params(2)["value"], 10);
             EXPECT_EQ(Params(1)["action"], "outcome");
             EXPECT_EQ(Params(1)["item_id"], "unknown");
             EXPECT_EQ(Params(1)["value"], -3);
             EXPECT_EQ(Params()["action"], "take");
             EXPECT_EQ(Params()["tower_id"], "CrystalicTowerComponent");
             EXPECT_EQ(Params()["value"], "1");
             EXPECT_EQ(Params()["place_id"], "outpost_reward");
             EXPECT_EQ(_manager->Data().TotalKills, 2);
         }},
        {"the wave is won", [&] {
             _sources.ActivityTime = 160;
             // The Nexus stood at 900.4 when the level started and is now at 850, which the report
             // gives as a damage of 50.
             World->GetStore<Orv::Combat::HealthComponent>().Get(Nexus).Value = 850.0f;
             Health(Nexus);
             EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(World);
         },
         {"stage_finish"}, [&] {
             const auto p = Params();
             EXPECT_EQ(p["result"], "win");
             EXPECT_EQ(p["kills"], 2);
             EXPECT_EQ(p["boss"], 1);
             EXPECT_EQ(p["time"], 60);
             EXPECT_EQ(p["progress"], 100);
             EXPECT_EQ(p["soft"], 10);
             EXPECT_EQ(p["nexus_dmg"], 50);
             // A win sets the number of starts back to 0, so the next start is again 1. A loss
             // keeps it, and the start after the lost wave is 2.
             EXPECT_EQ(_manager->Data().WaveStartNumber, 0);
         }},
        {"the next wave starts afresh", [&] { EcsExtensions::SendEvent(World, WaveStartEvent{-1}); }, {"stage_start"},
         [&] {
             EXPECT_EQ(Params()["start_number"], 1);
         }},
        {"the wave is lost", [&] {
             // Both losses arrive in one frame but give one report, with the reason of the first
             // one sent.
             EcsExtensions::SendEvent(World, WaveLoseEvent{LoseReason::nexus_destroy});
             EcsExtensions::SendEvent(World, WaveLoseEvent{LoseReason::hero_dead});
         },
         {"stage_finish"}, [&] {
             EXPECT_EQ(Params()["result"], "lose");
             EXPECT_EQ(Params()["lose_reason"], "nexus_destroy");
             EXPECT_EQ(Params()["kills"], 0);
         }},
        {"the restart of the lost wave counts", [&] { EcsExtensions::SendEvent(World, WaveStartEvent{-1}); },
         {"stage_start"}, [&] { EXPECT_EQ(Params()["start_number"], 2); }},
        {"the level finishes and halts the rest", [&] {
             // The completion event and the mark on the level arrive together with a Gold change
             // and a kill. The finish is still reported, but the Gold gives no report and
             // TotalKills stays at 2.
             EcsExtensions::SendEvent(Level, OnLevelCompletedEvent{}, World);
             World->GetStore<Orv::Core::LevelCompleteComponent>().Add(Level);
             Change("Gold", 50, "level_reward");
             Kill(false);
         },
         {"level_finish"}, [&] { EXPECT_EQ(_manager->Data().TotalKills, 2); }},
        {"nothing after completion", [&] {
             Change("Gold", 5);
             EcsExtensions::SendEvent(World, WaveStartEvent{-1});
             World->GetStore<OnLevelStartedRequest>().Add(World->NewEntity());
         },
         {}, [] {}},
    };
    // Starts and finishes of levels and waves save the figures; everything else waits for those saves.
    const std::set<std::string> saving = {"level_start", "stage_start", "stage_finish"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        const std::string before = Stored();
        step.Act();
        const Names names = Frame();
        EXPECT_EQ(names, step.Expected);
        step.Check();
        // A frame with a saving event must leave the stored text equal to the manager's present
        // data, so a save made before the last figure changed would show. Another frame, such as
        // one with just kills and currency, must leave the text exactly as it was.
        const bool saved = std::any_of(names.begin(), names.end(), [&](const auto& n) { return saving.contains(n); });
        EXPECT_EQ(Stored(), saved ? _manager->Data().ToJson().dump() : before);
    }
}

// With the level already marked as started and both healths known, the request is used up but
// gives no second level_start.
TEST_F(AnalyticsSystemTest, AStartedLevelConsumesTheRequestWithoutAReport)
{
    _manager->Data().IsLevelStarted = true;
    World->GetStore<OnLevelStartedRequest>().Add(World->NewEntity());
    Health(Hero);
    Health(Nexus);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(World->GetFilter<Engine::Ecs::Include<OnLevelStartedRequest>>().IsEmpty());
}

// No wave was started here, and the two endings still give one stage_finish each. Params(1) is the
// win and Params() the loss.
TEST_F(AnalyticsSystemTest, AWonAndALostWaveInOneFrameReportTheWonFirst)
{
    EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(World);
    EcsExtensions::SendEvent(World, WaveLoseEvent{LoseReason::hero_dead});
    EXPECT_EQ(Frame(), (std::vector<std::string>{"stage_finish", "stage_finish"}));
    EXPECT_EQ(Params(1)["result"], "win");
    EXPECT_EQ(Params()["result"], "lose");
    EXPECT_EQ(Params()["lose_reason"], "hero_dead");
}

// A currency change of zero counts as income with value 0. Of the two tower changes, the zero one
// is reported as a take of 0, and the loss of 2 stays silent like the loss of 1 in the played
// level.
TEST_F(AnalyticsSystemTest, ZeroAndNegativeChanges)
{
    Change("Gold", 0);
    Change("SubzeroTowerComponent", 0);
    Change("TeslaTowerComponent", -2);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"soft_currency", "tower_action"}));
    EXPECT_EQ(Params(1)["action"], "income");
    EXPECT_EQ(Params(1)["value"], 0);
    EXPECT_EQ(Params()["action"], "take");
    EXPECT_EQ(Params()["value"], "0");
    EcsExtensions::SendEvent(World, WaveStartEvent{-1});
    EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(World);
    Frame();
    EXPECT_EQ(Params()["soft"], 0);
}

// The level's WaveInProgressComponent decides the source: without it the death is put down to the
// outpost, with it to the stage. Both deaths add to the total and to the level's own count.
TEST_F(AnalyticsSystemTest, HeroDeathsNameWhereTheHeroDied)
{
    EcsExtensions::SendEvent(Hero, Orv::Ecs::OnDeathEvent{}, World);
    EXPECT_EQ(Frame(), std::vector<std::string>{"dead"});
    EXPECT_EQ(Params()["source"], "outpost");
    World->GetStore<WaveInProgressComponent>().Add(Level);
    EcsExtensions::SendEvent(Hero, Orv::Ecs::OnDeathEvent{}, World);
    Frame();
    EXPECT_EQ(Params()["source"], "stage");
    EXPECT_EQ(_manager->Data().TotalDeaths, 2);
    EXPECT_EQ(_manager->Data().CurrentLevelDeaths, 2);
}

// A price of 40 Gold is reported as Gold:40 and place 3 as spot_3. The tower names lose their
// Component ending here, whereas the reports of resource changes in the played level keep it.
TEST_F(AnalyticsSystemTest, BuildingActionsNameTheTowerAndThePlace)
{
    auto item = std::make_shared<Orv::Core::UpgradeItem>();
    auto content = std::make_shared<Orv::Core::BuildingContent>();
    content->Type = Orv::Core::EntityKindMarker::Of("CrystalicTowerComponent");
    item->Item = content;
    item->Price = std::make_shared<Orv::Core::Price>(Orv::Core::Price{{{"Gold", 40}}});
    EcsExtensions::SendEvent(World, Orv::Buildings::BuildEvent{3, content->Type, item});
    EcsExtensions::SendEvent(World, Orv::Buildings::OnBuildingRemovedEvent{"TeslaTowerComponent", 5, {{"Gold", 20}}});
    EcsExtensions::SendEvent(Nexus, Orv::Buildings::OnBuildingUpgradedEvent{"NexusComponent", "", {}}, World);
    // Only the Nexus's upgrades are reported.
    EcsExtensions::SendEvent(Hero, Orv::Buildings::OnBuildingUpgradedEvent{"TeslaTowerComponent", "7", {}}, World);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"tower_action", "tower_action", "tower_action"}));
    struct Row {
        const char* Action;
        const char* Tower;
        const char* Value;
        const char* Place;
    };
    // The rows stand in the order of sending, so row i is read with Params(2 - i): row 0 is the
    // oldest of the three reports.
    const Row rows[] = {{"build", "CrystalicTower", "Gold:40", "spot_3"},
                        {"remove", "TeslaTower", "Gold:20", "spot_5"},
                        {"upgrade", "Nexus", "", ""}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto p = Params(2 - i);
        EXPECT_EQ(p["action"], rows[i].Action) << i;
        EXPECT_EQ(p["tower_id"], rows[i].Tower) << i;
        EXPECT_EQ(p["value"], rows[i].Value) << i;
        EXPECT_EQ(p["place_id"], rows[i].Place) << i;
    }
}

} // namespace
