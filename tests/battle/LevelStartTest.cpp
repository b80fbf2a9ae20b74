// The level entity, the three roads of the game's start and a won level's clean-up, on the update group's
// systems that take part: event unpacking, level start, the battle profile's saves, delays, the clean-up and
// the event clean-up, in the battle's order.
#include "../core/profiles/ProfilesFixture.h"

#include "battle/LevelCleanUpSystem.h"
#include "battle/LevelInitSystem.h"
#include "battle/OnLevelCompletedEvent.h"
#include "battle/OnLevelStartedRequest.h"
#include "battle/SceneData.h"
#include "battle/StartGameRequest.h"
#include "core/profiles/BlockPlayerProfileSaveComponent.h"
#include "core/profiles/PlayerProfileSaveSystem.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/JsonReader.h"
#include "hero/InputComponent.h"
#include "hero/PlayerSpawnRequest.h"
#include "tutorial/TutorialManager.h"
#include "ui/ScreenComponents.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Core;
using namespace Orv::Core::Testing;
using namespace Orv::Battle;
using Engine::Ecs::Include;
using Engine::Ecs::SystemGroup;

// The profiles, their managers and the stored preferences come from the base fixture. This class
// adds the scene data, the world and the system group, with helpers that count the components the
// systems leave behind.
class LevelStartTest : public ProfilesFixture {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Core::Time::Reset();
        // The scene owns this component and `Links` merely points at it, so the pointer is good
        // until TearDown resets the scene.
        Links = &Engine::Scene::GameObject::Create("SceneData").AddComponent<SceneData>();
        std::vector<std::string> errors;
        Engine::Serialize::JsonReader reader("scene", errors);
        // Sets the intro to 3 seconds through the component's own field visitor. Problems are
        // collected in `errors`, and the assertion below stops the setup if there are some.
        reader.ReadObject(nlohmann::json{{"IntroTime", 3.0}}, "", [&](auto& visitor) { Links->Fields(visitor); });
        ASSERT_TRUE(errors.empty());
        Meta->LoadData();
        // Set after loading, which supplies the data object. The level entity takes its id from
        // here, and its scene reference becomes "Scenes/level_1".
        Meta->Data()->LastLoadedLevel = "level_1";
        Player->LoadData();
        Shared.PlayerProfileManager = Player.get();
        Shared.MetaProfileManager = Meta.get();
        Shared.SceneData = Links;
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    // Kept apart from SetUp so that a test can first change the profile or hand in a tutorial
    // manager. Init already makes the level entity and chooses the road, so later changes would
    // miss that choice.
    void Start()
    {
        Group = std::make_unique<SystemGroup>(World, &Shared);
        Group->Add<Orv::Ecs::EventUnpackSystem>();
        Group->Add<LevelInitSystem>();
        Group->Add<PlayerProfileSaveSystem>();
        // Delays tick after the level start system has run, so a delay that ends in this frame is
        // noticed by that system in the next one.
        Group->Add<Orv::Ecs::DelaySystem>();
        Group->Add<LevelCleanUpSystem>();
        Group->Add<Orv::Ecs::EventCleanUpSystem>();
        Group->Init();
    }
    // One frame of `seconds` of game time.
    void Frame(double seconds)
    {
        Engine::Core::Time::Advance(seconds);
        Group->Run();
    }
    template <typename T>
    int Count()
    {
        return World->GetStore<T>().Count();
    }
    int ScreenRequests() { return Count<Orv::Ui::ShowScreenRequest>(); }
    const LevelDataComponent& Level()
    {
        // Needs the level entity that Start creates, so it must not be called earlier.
        return World->GetStore<LevelDataComponent>().Get(World->GetFilter<Include<LevelDataComponent>>().First());
    }
    // Hero spawn requests still waiting within their half second.
    int DelayedSpawnRequests()
    {
        int count = 0;
        for (const auto entity : World->GetFilter<Include<Orv::Hero::PlayerSpawnRequest, Orv::Ecs::DelayComponent>>()) {
            const float left = World->GetStore<Orv::Ecs::DelayComponent>().Get(entity).TimeLeft;
            // The comparison adds 0 or 1. A request whose delay has run out, or is longer than the
            // spawn delay, is not counted.
            count += left > 0.0f && left <= LevelInitSystem::PlayerSpawnDelay;
        }
        return count;
    }

    SceneData* Links = nullptr;
    SharedData Shared;
    std::shared_ptr<Engine::Ecs::World> World = Engine::Ecs::World::Create();
    // Empty until Start builds it, which is why it is a pointer and not a plain member.
    std::unique_ptr<SystemGroup> Group;
};

// The intro lasts 3 s and frames are 0.25 s. Eleven frames reach 2.75 s, the twelfth reaches 3 s
// and ends the delay after the start system has already run, and the thirteenth opens the screen.
// Quarter seconds are exact in binary, so the sum hits 3 without rounding.
TEST_F(LevelStartTest, AFreshLevelWaitsForItsIntroThenOpensTheScreenAndAsksForTheHero)
{
    Start();
    EXPECT_EQ(Level().LevelId, "level_1");
    EXPECT_EQ(Level().SceneReference, "Scenes/level_1");
    EXPECT_EQ(Level().WavePassed, 0);
    EXPECT_EQ(Count<OnLevelStartedRequest>(), 1);
    EXPECT_EQ(Count<StartGameRequest>(), 1);
    EXPECT_EQ(ScreenRequests(), 0);

    // 2.75 s of game time: still in the intro.
    for (int frame = 0; frame < 11; ++frame) {
        Frame(0.25);
    }
    EXPECT_EQ(ScreenRequests(), 0);
    EXPECT_FALSE(Player->Data()->IntroWatched);
    Frame(0.25);
    EXPECT_EQ(ScreenRequests(), 0) << "the delay ends at the end of this frame";
    Frame(0.25);
    EXPECT_EQ(ScreenRequests(), 1);
    EXPECT_EQ(DelayedSpawnRequests(), 1);
    EXPECT_EQ(Count<Orv::Hero::InputComponent>(), 1);
    // The request that waited through the intro is used up, so the start cannot happen twice.
    EXPECT_EQ(Count<StartGameRequest>(), 0);
    EXPECT_TRUE(Player->Data()->IntroWatched);
    EXPECT_NE(Stored("PlayerData").find("\"IntroWatched\":true"), std::string::npos) << "saved at once";
}

// No frame is run here: the screen, the input and the delayed hero request must exist as soon as
// Init returns. Three passed waves carry over to the level entity, and no level-started request is
// made for a level already under way.
TEST_F(LevelStartTest, AResumedLevelWithItsIntroWatchedStartsAtOnce)
{
    Player->Data()->WavesPassed = 3;
    Player->Data()->IntroWatched = true;
    Start();
    EXPECT_EQ(Level().WavePassed, 3);
    EXPECT_EQ(Count<OnLevelStartedRequest>(), 0);
    EXPECT_EQ(Count<StartGameRequest>(), 0);
    EXPECT_EQ(ScreenRequests(), 1);
    EXPECT_EQ(DelayedSpawnRequests(), 1);
    EXPECT_EQ(Count<Orv::Hero::InputComponent>(), 1);
}

TEST_F(LevelStartTest, ABlockingTutorialLeavesTheStartToItsSteps)
{
    Orv::Tutorial::TutorialConfigData row;
    row.Id = "Tutorial_1";
    row.BlockMainGameFlow = true;
    Orv::Tutorial::TutorialsConfig table({row});
    // The manager gets its table through a callback returning the local's address, so `table` has
    // to outlive it; declaring it first ensures that.
    Orv::Tutorial::TutorialManager tutorials(Prefs, [&] { return &table; }, nullptr);
    tutorials.StartTutorial("Tutorial_1");
    ASSERT_TRUE(tutorials.IsTutorialStarted());
    Shared.TutorialManager = &tutorials;
    Start();
    // Forty frames of 0.1 s make 4 s, past the 3 s intro, so a start merely delayed by the intro
    // would have shown itself by now.
    for (int frame = 0; frame < 40; ++frame) {
        Frame(0.1);
    }
    EXPECT_EQ(Count<Orv::Hero::InputComponent>(), 1);
    EXPECT_EQ(Count<TutorialStateComponent>(), 1);
    EXPECT_EQ(Count<StartGameRequest>(), 0);
    EXPECT_EQ(ScreenRequests(), 0);
    EXPECT_EQ(Count<Orv::Hero::PlayerSpawnRequest>(), 0);
}

// Starts with four waves passed, so the reset to 0 is visible. The first frame handles the win and
// wipes the profile; by the end of the second the save block exists and the meta profile is
// stored.
TEST_F(LevelStartTest, AWonLevelWipesTheBattleProfileRecordsTheLevelAndBlocksLaterSaves)
{
    Player->Data()->WavesPassed = 4;
    Player->Data()->IntroWatched = true;
    Start();
    const auto level = World->GetFilter<Include<LevelDataComponent>>().First();
    // Sent between frames, so it waits packed until the next frame's unpacking puts it on the
    // level entity.
    Orv::Ecs::EcsExtensions::SendEvent(level, OnLevelCompletedEvent{}, World.get());
    Frame(0.1);
    EXPECT_EQ(Level().WavePassed, 0);
    EXPECT_EQ(Player->Data(), nullptr);
    EXPECT_EQ(Prefs.Find("PlayerData"), nullptr);
    EXPECT_NE(std::find(Meta->Data()->LevelsCompleted.begin(), Meta->Data()->LevelsCompleted.end(), "level_1"),
              Meta->Data()->LevelsCompleted.end());
    Frame(0.1);
    EXPECT_EQ(Count<BlockPlayerProfileSaveComponent>(), 1);
    EXPECT_NE(Stored("MetaData").find("level_1"), std::string::npos);

    // An ordinary save request after the win. Two frames give it time to be unpacked and handled,
    // and the stored key must still be absent.
    Orv::Ecs::EcsExtensions::SendEvent(World.get(), SavePlayerProfileEvent{});
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(Prefs.Find("PlayerData"), nullptr) << "nothing writes the wiped profile back";
}

} // namespace
