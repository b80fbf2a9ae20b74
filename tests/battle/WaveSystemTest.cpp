// Waves: a portal's spawn queue over time, what each spawn request carries, the rejected starts, and the end of
// a wave with its pay.
#include "battle/ActivePortalComponent.h"
#include "battle/EnemySpawnRequest.h"
#include "battle/NexusComponent.h"
#include "battle/PortalComponent.h"
#include "battle/PortalViewComponent.h"
#include "battle/QuestCheckEvent.h"
#include "battle/RewardsComponent.h"
#include "battle/WaveEnemyComponent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveProgressSystem.h"
#include "battle/WaveStartEvent.h"
#include "battle/WaveSystem.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/profiles/ConditionComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "hero/LevelComponent.h"
#include "tests/ecs/UpdateGroupFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Orv::Battle;
using Orv::Core::PortalSpawnData;
using Orv::Ecs::EcsExtensions;

// Seconds per frame. The loop limits and tolerances below are counted in these steps.
constexpr double FrameTime = 0.1;

// Runs the wave systems without anything that turns spawn requests into enemies. The request
// entities therefore stay in the world and stand in for the living enemies until a test deletes
// them.
class Waves : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Core::Time::Reset();
        owner = Engine::Ecs::World::Create();
        // A plain pointer for short access; it is valid as long as owner holds the same world, so
        // both are set together.
        world = owner.get();
        group = std::make_unique<Engine::Ecs::SystemGroup>(owner, &shared);
        storage.LevelConfig = std::make_shared<Orv::Core::LevelConfig>();
        shared.GlobalConfigStorage = &storage;
        level = world->NewEntity();
        auto& data = world->GetStore<Orv::Core::LevelDataComponent>().Add(level);
        data.LevelId = "level_test";
        const auto nexus = world->NewEntity();
        world->GetStore<NexusComponent>().Add(nexus);
        world->GetStore<Orv::Ecs::TransformComponent>().Add(nexus).Transform.Reset(
            &Engine::Scene::GameObject::Create("Nexus").GetTransform());
    }
    void TearDown() override
    {
        // The group is destroyed while the world and the scene objects still exist. It must be
        // there, so a TearDown called by hand needs a SetUp before it and another one after it.
        group->Destroy();
        group.reset();
        Engine::Scene::SceneManager::Reset();
        Engine::Core::Time::Reset();
    }

    // The probe stands behind both wave systems and before the clean-up, so it sees what they
    // leave in the world in the same frame. Tests set afterWaves before calling this.
    void Start()
    {
        group->Add<Orv::Ecs::EventUnpackSystem>();
        group->Add<WaveProgressSystem>();
        group->Add<WaveSystem>();
        group->Add<Orv::Ecs::Testing::ProbeSystem>(afterWaves);
        group->Add<Orv::Ecs::DelaySystem>();
        group->Add<Orv::Ecs::EventCleanUpSystem>();
        group->Init();
    }

    // The id is what ties a portal to the WaveData entries of a wave, so both must use the same
    // text.
    std::int32_t Portal(const std::string& id)
    {
        const auto portal = world->NewEntity();
        auto& component = world->GetStore<PortalComponent>().Add(portal);
        component.Id = id;
        component.SpawnPivot.Reset(&Engine::Scene::GameObject::Create("Pivot" + id).GetTransform());
        world->GetStore<PortalViewComponent>().Add(portal);
        world->GetStore<Orv::Core::ConditionComponent>().Add(portal);
        return portal;
    }

    // Appends to the level's list, so the order of the calls gives the waves their indices,
    // starting at 0. The default reward of 3 Gold is for an enemy without its own, and the other
    // reward is for finishing the wave.
    std::shared_ptr<Orv::Core::WaveConfig> Wave(std::vector<Orv::Core::WaveData> datas)
    {
        auto wave = std::make_shared<Orv::Core::WaveConfig>();
        wave->_datas = std::move(datas);
        wave->DefaultEnemyReward = {{"Gold", 3}};
        wave->WaveCompleteReward = {{"Gold", 50}, {"Gems", 1}};
        storage.LevelConfig->Waves.push_back(wave);
        return wave;
    }

    void Frame()
    {
        Engine::Core::Time::Advance(FrameTime);
        group->Run();
    }

    // Counts the requests present now. This equals the number spawned so far as long as the test
    // has deleted none.
    int Requests() { return world->GetStore<EnemySpawnRequest>().Count(); }
    int WavePassed() { return world->GetStore<Orv::Core::LevelDataComponent>().Get(level).WavePassed; }
    bool InProgress() { return world->GetStore<WaveInProgressComponent>().Has(level); }

    Orv::Core::GlobalConfigStorage storage;
    Orv::Core::SharedData shared;
    std::shared_ptr<Engine::Ecs::World> owner;
    Engine::Ecs::World* world = nullptr;
    std::unique_ptr<Engine::Ecs::SystemGroup> group;
    std::function<void()> afterWaves;
    std::int32_t level = 0;
};

TEST_F(Waves, AQueueSpawnsEachEntryAfterItsDelayAndThenClosesThePortal)
{
    struct Case {
        const char* Name;
        std::vector<PortalSpawnData> Queue;
        std::vector<double> Times;  // seconds after the start
    };
    const auto entry = [](int count, float delay, const char* id) {
        PortalSpawnData data;
        data.Count = count;
        data.Delay = delay;
        data.EnemyId = id;
        return data;
    };
    // Three grunts at 2 seconds apiece come at 2, 4 and 6, and the brute 5 seconds later at 11. In
    // the second queue the zero entry spawns nothing but still uses up its second, so the runner
    // comes at 3 and not at 2.
    const std::vector<Case> cases = {
        {"two entries", {entry(3, 2.0f, "grunt"), entry(1, 5.0f, "brute")}, {2, 4, 6, 11}},
        {"a zero count moves on", {entry(1, 1.0f, "grunt"), entry(0, 1.0f, "none"), entry(1, 1.0f, "runner")}, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh world per queue.
        TearDown();
        // gtest has already run SetUp once, so the first case also throws that state away and
        // begins like the others.
        SetUp();
        const auto portal = Portal("north");
        Wave({Orv::Core::WaveData{"north", c.Queue}});
        std::vector<double> times;
        std::vector<std::string> ids;
        int seen = 0;
        afterWaves = [&] {
            // Notes one time for each request that is new since the last frame, so two spawns in
            // one frame would give the same time twice.
            for (; seen < Requests(); ++seen) {
                times.push_back(Engine::Core::Time::TimeSinceStart());
            }
        };
        Start();
        // With -1 the level's own progress picks the wave, which is the first one here.
        EcsExtensions::SendEvent(world, WaveStartEvent{-1});
        Frame();
        // Taken after the first frame, because the start event arrives in that frame and the
        // delays count from there.
        const double started = Engine::Core::Time::TimeSinceStart();
        ASSERT_TRUE(InProgress());
        // The limit of 200 frames is 20 seconds, well above the 11 seconds of the longest queue,
        // so a portal that never closes fails the test and does not hang it.
        for (int i = 0; i < 200 && world->GetStore<ActivePortalComponent>().Has(portal); ++i) {
            Frame();
        }
        EXPECT_FALSE(world->GetStore<ActivePortalComponent>().Has(portal)) << "the queue is done";
        // Must stop the test on a mismatch, as the loop below uses the same index for both lists.
        ASSERT_EQ(times.size(), c.Times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            // Each wait starts in the frame after the previous one ended: a frame per spawn at most.
            EXPECT_NEAR(times[i] - started, c.Times[i], FrameTime * static_cast<double>(i + 1) + 1e-6) << "spawn " << i;
        }
        // The function refers to locals that end with this pass of the loop, so it is not kept
        // beyond them.
        afterWaves = nullptr;
    }
}

TEST_F(Waves, SpawnRequestsCarryTheirLevelRewardRoadAndWaveMarker)
{
    PortalSpawnData fixed;
    fixed.Count = 1;
    fixed.Delay = 0.1f;
    fixed.EnemyId = "brute";
    fixed.EnemyLevel = 4;
    fixed.Reward = std::vector<Orv::Core::ResourceAmount>{{"Gold", 9}};
    PortalSpawnData byWave = fixed;
    byWave.EnemyId = "grunt";
    // Level 0 and a missing reward are the two values that make the wave fill in its own.
    byWave.EnemyLevel = 0;
    byWave.Reward.reset();
    Portal("north");
    // An empty wave in front moves the tested one to index 1, so its number is 2. That differs
    // from its index and from the fixed level 4, so a mix-up would be noticed.
    Wave({});
    Wave({Orv::Core::WaveData{"north", {fixed, byWave}}});
    Start();
    EcsExtensions::SendEvent(world, WaveStartEvent{1});
    for (int i = 0; i < 10 && Requests() < 2; ++i) {
        Frame();
    }
    ASSERT_EQ(Requests(), 2);
    for (const auto request : world->GetFilter<Engine::Ecs::Include<EnemySpawnRequest>>()) {
        const auto& spawn = world->GetStore<EnemySpawnRequest>().Get(request);
        const int levelValue = world->GetStore<Orv::Hero::LevelComponent>().Get(request).Value;
        const auto& reward = world->GetStore<RewardsComponent>().Get(request).Resources;
        EXPECT_TRUE(world->GetStore<WaveEnemyComponent>().Has(request));
        ASSERT_EQ(reward.size(), 1u);
        // The requests are told apart by enemy id, so the test does not depend on the order in
        // which the filter gives them.
        if (spawn.Id == "brute") {
            EXPECT_EQ(levelValue, 4);
            EXPECT_EQ(reward[0].Amount, 9);
        } else {
            EXPECT_EQ(levelValue, 2) << "level 0: the wave's number";
            EXPECT_EQ(reward[0].Amount, 3) << "no reward: the wave's default";
        }
    }
}

TEST_F(Waves, ARejectedStartWritesNothingAndItsEventIsDropped)
{
    const auto portal = Portal("north");
    Portal("east");
    // The wave has an entry for north but an empty queue for east. North must stay closed too, so
    // the whole wave has to be checked before a first portal is opened.
    Wave({Orv::Core::WaveData{"north", {PortalSpawnData{}}}, Orv::Core::WaveData{"east", {}}});
    // Starts at -1, a value that a count cannot have, so the 0 expected below also shows that the
    // probe ran.
    int startEventsAfter = -1;
    afterWaves = [&] { startEventsAfter = world->GetStore<WaveStartEvent>().Count(); };
    Start();
    // Index 5 lies past the end of a list with one wave; index 0 exists but has the empty queue.
    for (const int index : {5, 0}) {
        SCOPED_TRACE(index);
        EcsExtensions::SendEvent(world, WaveStartEvent{index});
        Frame();
        EXPECT_FALSE(InProgress());
        EXPECT_EQ(WavePassed(), 0);
        EXPECT_FALSE(world->GetStore<ActivePortalComponent>().Has(portal)) << "no portal of a rejected wave opens";
        EXPECT_EQ(startEventsAfter, 0) << "the systems after the waves do not see it";
    }
}

TEST_F(Waves, AWaveEndsWhenItsQueuesAreDoneAndNoWaveEnemyLivesThenPaysAndMovesOn)
{
    PortalSpawnData one;
    one.Count = 1;
    one.Delay = 0.1f;
    one.EnemyId = "grunt";
    Portal("north");
    Wave({Orv::Core::WaveData{"north", {one}}});
    Wave({Orv::Core::WaveData{"north", {one}}});
    std::vector<std::pair<std::string, int>> paid;
    int quests = 0;
    int completions = 0;
    // Adds up over both waves, so a payment or completion sent twice would show in the totals.
    afterWaves = [&] {
        for (const auto e : world->GetFilter<Engine::Ecs::Include<Orv::Core::ResourceChangeEvent>>()) {
            const auto& change = world->GetStore<Orv::Core::ResourceChangeEvent>().Get(e);
            paid.emplace_back(change.ResourceId, change.Diff);
        }
        quests += world->GetStore<QuestCheckEvent>().Count();
        completions += world->GetStore<Orv::Core::WaveCompleteEvent>().Count();
    };
    Start();
    for (int wave = 0; wave < 2; ++wave) {
        SCOPED_TRACE(wave);
        EcsExtensions::SendEvent(world, WaveStartEvent{-1});
        for (int i = 0; i < 5 && Requests() == 0; ++i) {
            Frame();
        }
        ASSERT_EQ(Requests(), 1);
        // The queue has run out by now, so in these two frames the living enemy is what keeps the
        // wave going.
        Frame();
        Frame();
        EXPECT_TRUE(InProgress()) << "its enemy still lives";
        for (const auto request : world->GetFilter<Engine::Ecs::Include<EnemySpawnRequest>>()) {
            // Stands for the enemy's death: the request entity carries the wave marker, and
            // deleting it leaves no wave enemy.
            world->DeleteEntity(request);
        }
        Frame();
        EXPECT_FALSE(InProgress());
        // Lets the events of the finished wave pass through the systems before the next start is
        // sent.
        Frame();
        Frame();
    }
    EXPECT_EQ(completions, 2);
    // The first wave moves the count from 0 to 1, which is why the second start with -1 takes the
    // other wave. The last one leaves it at 1.
    EXPECT_EQ(WavePassed(), 1) << "the last wave does not move WavePassed on";
    EXPECT_EQ(paid, (std::vector<std::pair<std::string, int>>{{"Gold", 50}, {"Gems", 1}})) << "the last wave pays nothing";
    EXPECT_EQ(quests, 1);
}

} // namespace
