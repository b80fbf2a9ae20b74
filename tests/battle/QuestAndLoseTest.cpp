// Winning and losing a level: the level quest tested on demand and completing the level once, and the lose
// check on the deaths of the Nexus and the hero, with its delayed popup, on the systems that take part in
// the battle's order (event unpacking, the lose check, the quest, delays, the event clean-up).
#include "../core/profiles/ProfilesFixture.h"

#include "battle/LevelLoseRequest.h"
#include "battle/LoseStateComponent.h"
#include "battle/LoseSystem.h"
#include "battle/NexusComponent.h"
#include "battle/OnLevelCompletedEvent.h"
#include "battle/QuestCheckEvent.h"
#include "battle/QuestStateUpdateEvent.h"
#include "battle/QuestSystem.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveLoseEvent.h"
#include "core/profiles/ConditionChecker.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/SharedData.h"
#include "core/world/ConditionPassedComponent.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/PauseComponent.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "hero/PlayerComponent.h"
#include "ui/NotificationEvent.h"
#include "ui/ScreenComponents.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Core;
using namespace Orv::Core::Testing;
using namespace Orv::Battle;
using Engine::Ecs::Include;
using Engine::Ecs::SystemGroup;
using Orv::Core::AnalyticsParams::LoseReason;

// What the frame's events said, read right after their unpacking.
struct Heard {
    std::vector<LoseReason> WaveLosses;
    std::vector<std::string> Notifications;
    int LevelCompleted = 0;
    int Saves = 0;
};

// Runs straight after the unpacking, so it reads the events before the clean-up at the end of the
// frame. What LoseSystem or QuestSystem send comes later in the order, and so is heard one frame
// after it was sent.
class EventRecorder final : public Engine::Ecs::IRunSystem {
public:
    explicit EventRecorder(Heard& heard) : _heard(heard) {}
    void Run(SystemGroup& systems) override
    {
        auto* world = systems.GetWorld();
        for (const auto e : world->GetFilter<Include<WaveLoseEvent>>()) {
            _heard.WaveLosses.push_back(world->GetStore<WaveLoseEvent>().Get(e).LoseReason);
        }
        for (const auto e : world->GetFilter<Include<Orv::Ui::NotificationEvent>>()) {
            _heard.Notifications.push_back(world->GetStore<Orv::Ui::NotificationEvent>().Get(e).NotificationTemplate);
        }
        // The counts add up over the frames. An event that stayed alive for two frames would count
        // twice, so a total of 1 also proves that it was heard in a single frame.
        _heard.LevelCompleted += world->GetFilter<Include<OnLevelCompletedEvent>>().GetEntitiesCount();
        _heard.Saves += world->GetFilter<Include<SavePlayerProfileEvent>>().GetEntitiesCount();
    }

private:
    Heard& _heard;
};

class QuestAndLoseTest : public ProfilesFixture {
protected:
    // Fills the configs and the three entities but starts no systems. Tests add their quests,
    // saved ids and wave markers after this and then call Start, so that Init finds them in place.
    void SetUp() override
    {
        Engine::Core::Time::Reset();
        Meta->LoadData();
        Player->LoadData();
        Configs.QuestsConfig = std::make_shared<QuestsConfig>();
        Configs.CommonConfig = std::make_shared<CommonConfig>();
        // At the default step of 0.1 seconds this is 20 frames, which the frame counts of the
        // popup test rely on.
        Configs.CommonConfig->LoseDelay = 2.0F;
        Configs.UiConfig = std::make_shared<UiConfig>();
        Configs.UiConfig->NotificationsConfig = std::make_shared<NotificationsConfig>();
        Configs.UiConfig->NotificationsConfig->PlayerDeathNotification = "UI/Notices/HeroDown";
        Configs.UiConfig->NotificationsConfig->NexusDeathNotification = "UI/Notices/NexusDown";
        Shared.GlobalConfigStorage = &Configs;
        Shared.PlayerProfileManager = Player.get();
        Shared.MetaProfileManager = Meta.get();
        Shared.ConditionChecker = &Checker;
        Level = W->NewEntity();
        W->GetStore<LevelDataComponent>().Add(Level).SceneReference = "Scenes/level_1";
        Nexus = W->NewEntity();
        W->GetStore<NexusComponent>().Add(Nexus);
        Hero = W->NewEntity();
        W->GetStore<Orv::Hero::PlayerComponent>().Add(Hero);
    }

    // A new world and a new start, for the next case of a table.
    void Fresh()
    {
        // The group was built on the old world, so it is dropped before that world is replaced.
        Group.reset();
        W = Engine::Ecs::World::Create();
        Said = Heard{};
        // Called by hand, because gtest calls it once per test and not per table case. It also
        // replaces the configs, so quests added for an earlier case are gone.
        SetUp();
    }
    void AddQuest(std::string id, std::vector<std::shared_ptr<Conditions::Condition>> conditions)
    {
        QuestData quest;
        quest.QuestId = std::move(id);
        quest.TitleTerm = "Quest/Title";
        quest.Conditions = std::move(conditions);
        Configs.QuestsConfig->Datas.push_back(std::move(quest));
    }
    // The order matters: the unpacking comes first so that the other systems see this frame's
    // events, and the clean-up last so that they have all had their turn. DelaySystem follows
    // LoseSystem, so what a delay releases reaches LoseSystem a frame later.
    void Start()
    {
        Group = std::make_unique<SystemGroup>(W, &Shared);
        Group->Add<Orv::Ecs::EventUnpackSystem>();
        Group->Add<EventRecorder>(Said);
        Group->Add<LoseSystem>();
        Group->Add<QuestSystem>();
        Group->Add<Orv::Ecs::DelaySystem>();
        Group->Add<Orv::Ecs::EventCleanUpSystem>();
        Group->Init();
    }
    void Frame(double seconds = 0.1)
    {
        // The clock moves before the systems run, so they work with the new time.
        Engine::Core::Time::Advance(seconds);
        Group->Run();
    }
    // Leaves two traces of a death: a component that stays on the entity, and an event that
    // arrives with the next frame.
    void Kill(std::int32_t entity)
    {
        W->GetStore<Orv::Ecs::DeadComponent>().Add(entity);
        Orv::Ecs::EcsExtensions::SendEvent(W.get(), Orv::Ecs::OnDeathEvent{}, W->Pack(entity));
    }
    void Pause(bool paused)
    {
        if (paused) {
            PauseEntity = W->NewEntity();
            W->GetStore<Orv::Ecs::PauseComponent>().Add(PauseEntity);
        } else {
            // Needs an earlier Pause(true), since it deletes the entity remembered from that call.
            W->DeleteEntity(PauseEntity);
        }
    }
    // Nothing in this group takes the popup requests away, so the list holds the popups asked for
    // since the world was made, and a second one would show up as a longer list.
    std::vector<std::string> Popups()
    {
        std::vector<std::string> names;
        for (const auto e : W->GetFilter<Include<Orv::Ui::ShowPopupRequest>>()) {
            names.push_back(W->GetStore<Orv::Ui::ShowPopupRequest>().Get(e).Type.Name);
        }
        return names;
    }
    bool Lost() { return W->GetStore<LoseStateComponent>().Has(Level); }
    bool Completed() { return W->GetStore<LevelCompleteComponent>().Has(Level); }
    void CheckQuest() { Orv::Ecs::EcsExtensions::SendEvent(W.get(), QuestCheckEvent{}); }

    GlobalConfigStorage Configs;
    // Dereferences both managers while the fixture is being constructed, so the base class must
    // have created them by then and not in a SetUp of its own.
    ConditionChecker Checker{*Meta, *Player};
    SharedData Shared;
    std::shared_ptr<Engine::Ecs::World> W = Engine::Ecs::World::Create();
    std::unique_ptr<SystemGroup> Group;
    Heard Said;
    std::int32_t Level = -1;
    std::int32_t Nexus = -1;
    std::int32_t Hero = -1;
    std::int32_t PauseEntity = -1;
};

std::shared_ptr<Conditions::Condition> AllWaves()
{
    return std::make_shared<Conditions::AllWavesCompletedCondition>();
}

TEST_F(QuestAndLoseTest, TheQuestPassesOnAskingWhenItsConditionsHoldAndCompletesTheLevelOnce)
{
    AddQuest("first", {AllWaves()});
    // Has no condition that could hold it back. That just "first" is recorded below shows that
    // this quest was not tested in its place.
    AddQuest("second", {});
    Start();
    Frame();
    // Asked before the waves are over: nothing changes and nothing is saved.
    CheckQuest();
    Frame();
    // The second frame gives a wrongly sent save event the time to reach the recorder, which runs
    // before the quest system.
    Frame();
    EXPECT_TRUE(Player->Data()->Quests.empty());
    EXPECT_EQ(Said.Saves, 0);
    EXPECT_FALSE(Completed());

    // Changing the profile does not test the quest by itself; the check has to be asked for again.
    Player->Data()->AllWavesCompleted = true;
    CheckQuest();
    Frame(); // tested, recorded and saved
    EXPECT_EQ(Player->Data()->Quests, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(Completed());
    Frame(); // the level is completed
    EXPECT_TRUE(Completed());
    EXPECT_EQ(Popups(), (std::vector<std::string>{"LevelCompletePopup"}));
    // The completion event was sent after the recorder had run in the previous frame, so it takes
    // this one to be heard.
    Frame();
    EXPECT_EQ(Said.LevelCompleted, 1);
    EXPECT_EQ(Said.Saves, 1);

    // The quest panel refreshing every quest, or a later check, completes nothing again.
    for (const auto quest : W->GetFilter<Include<ConditionPassedComponent>>()) {
        Orv::Ecs::EcsExtensions::SendEvent(W.get(), QuestStateUpdateEvent{}, W->Pack(quest));
    }
    CheckQuest();
    // A check needs three frames to show fully: one to record the quest, one to complete the level
    // and one to hear it. Four frames would therefore reveal a second completion.
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(Popups().size(), 1U);
    EXPECT_EQ(Said.LevelCompleted, 1);
    EXPECT_EQ(Player->Data()->Quests, (std::vector<std::string>{"first"}));
}

TEST_F(QuestAndLoseTest, AQuestAlreadySavedAsPassedNeverCompletesTheLevel)
{
    AddQuest("first", {});
    // The quest has no conditions, so the saved id is the one thing that keeps it from passing.
    Player->Data()->Quests.push_back("first");
    Start();
    CheckQuest();
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_FALSE(Completed());
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Said.Saves, 0);
}

// Who dies and when, then the wave losses and the single notice expected. An empty WaveLosses
// means that the level is lost without a wave loss being reported.
struct DeathCase {
    const char* Name;
    bool NexusDies;
    bool HeroDies;
    bool DuringWave;
    std::vector<LoseReason> WaveLosses;
    const char* Notice;
};

TEST_F(QuestAndLoseTest, ADeathLosesTheLevelWithItsReasonAndNoticeAndOpensThePopupAfterTheDelay)
{
    // When both die in the same frame, the reason and the notice differ: the wave loss names the
    // Nexus, while the notice is the hero's. Each is still given once.
    const DeathCase cases[] = {
        {"Nexus during a wave", true, false, true, {LoseReason::nexus_destroy}, "UI/Notices/NexusDown"},
        {"hero between waves", false, true, false, {}, "UI/Notices/HeroDown"},
        {"both during a wave", true, true, true, {LoseReason::nexus_destroy}, "UI/Notices/HeroDown"},
        {"hero during a wave", false, true, true, {LoseReason::hero_dead}, "UI/Notices/HeroDown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        if (c.DuringWave) {
            // The marker sits on an entity of its own and not on the level, so a running wave is
            // recognised by the marker existing anywhere in the world.
            W->GetStore<WaveInProgressComponent>().Add(W->NewEntity());
        }
        Start();
        Frame();
        if (c.NexusDies) {
            Kill(Nexus);
        }
        if (c.HeroDies) {
            Kill(Hero);
        }
        Frame(); // the death events arrive
        EXPECT_TRUE(Lost());
        Frame(); // the lose events are heard
        EXPECT_EQ(Said.WaveLosses, c.WaveLosses);
        EXPECT_EQ(Said.Notifications, (std::vector<std::string>{c.Notice}));
        // The loss frame, the frame after it and these 17 make 19 frames, or 1.9 seconds of the
        // 2.0 second delay, so no popup may be there yet.
        for (int i = 0; i < 17; ++i) {
            Frame();
        }
        EXPECT_TRUE(Popups().empty());
        Frame(); // two seconds after the loss
        Frame();
        EXPECT_EQ(Popups(), (std::vector<std::string>{"LosePopup"}));
        // The request behind the popup must be used up, or the next frame could open another.
        EXPECT_TRUE(W->GetFilter<Include<LevelLoseRequest>>().IsEmpty());
        Frame();
        EXPECT_EQ(Popups().size(), 1U);
        EXPECT_EQ(Said.Notifications.size(), 1U);
    }
}

TEST_F(QuestAndLoseTest, ADeathInAPausedFrameLosesInTheFirstUnpausedOneButNotUnderATutorial)
{
    Start();
    Frame();
    Pause(true);
    Kill(Nexus);
    Frame(); // the death events arrive while paused
    // A second paused frame puts more distance between the death event and the first unpaused
    // frame, so the loss below has to come from a death that was remembered.
    Frame();
    EXPECT_FALSE(Lost());
    Pause(false);
    Frame();
    EXPECT_TRUE(Lost());

    // Under a blocking tutorial the hero's fall is not a loss, then or later.
    Fresh();
    const auto tutorial = W->NewEntity();
    W->GetStore<TutorialStateComponent>().Add(tutorial);
    Start();
    Kill(Hero);
    Frame();
    Frame();
    // Taking the tutorial away afterwards shows that the hero's death was dropped and not merely
    // put off, unlike the death during the pause.
    W->GetStore<TutorialStateComponent>().Remove(tutorial);
    Frame();
    EXPECT_FALSE(Lost());
}

} // namespace
