/*
 * Runs payments, resource changes and saves through a system group and checks after which frame
 * each effect becomes visible. A request travels as an event: it is unpacked at the start of a
 * run, handled by the systems and removed at the end, and what a system sends in turn is seen one
 * run later. A payment therefore needs three runs to reach the stored profile and the view. The
 * amounts live in three places, the counter entity, the profile in memory and the stored text, and
 * the tests compare them to tell the stages apart.
 */
#include "ProfilesFixture.h"

#include "core/profiles/AllowPlayerProfileSaveEvent.h"
#include "core/profiles/BlockPlayerProfileSaveComponent.h"
#include "core/profiles/BlockPlayerProfileSaveEvent.h"
#include "core/profiles/DropResourceEvent.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/OnResourceChangedEvent.h"
#include "core/profiles/PaySystem.h"
#include "core/profiles/PlayerProfileSaveSystem.h"
#include "core/profiles/ReasonComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/profiles/ResourceSystem.h"
#include "core/profiles/ResourceViewComponent.h"
#include "core/profiles/ResourceViewUpdateSystem.h"
#include "core/profiles/SaveMetaProfileEvent.h"
#include "core/profiles/SavePlayerProfileEvent.h"
#include "core/services/Cheats.h"
#include "core/services/SharedData.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"

#include <functional>

namespace Orv::Core::Testing {
namespace {

using Ecs::EcsExtensions;
using Engine::Ecs::Include;

// Runs a test's callback in the middle of the group's frame. It keeps a reference to the function
// and not a copy, so a test can assign the callback long after the group was set up; while it is
// empty, the system does nothing.
class Probe final : public Engine::Ecs::IRunSystem {
public:
    explicit Probe(std::function<void()>& action) : _action(action) {}
    void Run(Engine::Ecs::SystemGroup&) override
    {
        if (_action) {
            _action();
        }
    }

private:
    std::function<void()>& _action;
};

// Records each value it is given, in order, so a test can tell a missing update from a repeated
// one.
class CountingView final : public IResourceView {
public:
    void SetValue(std::int32_t value) override { Shown.push_back(value); }
    std::vector<std::int32_t> Shown;
};

Price PriceOf(std::initializer_list<ResourceAmount> amounts)
{
    Price price;
    price.ResourceAmounts = amounts;
    return price;
}

// The battle's update group as far as the economy goes: the meta section's save, pay and resource systems
// after the unpacking, the view update in the end section before the clean-up.
class EconomyTest : public ProfilesFixture {
protected:
    void SetUp() override
    {
        // The flag is global to the process, so it is reset before each test as well as after it.
        Cheats::ALL_IS_FREE = false;
        Meta->LoadData();
        Player->LoadData();
        // Shared holds plain pointers. What they point to belongs to the base fixture, whose
        // members outlive those of this class.
        Shared.GlobalConfigStorage = Configs.Configs().get();
        Shared.PlayerProfileManager = Player.get();
        Shared.MetaProfileManager = Meta.get();
        Level = World->NewEntity();
        EcsExtensions::AddComponent<Orv::Core::LevelDataComponent>(Level, World.get());
        Group.Add<Ecs::EventUnpackSystem>();
        // Stands directly behind the unpacking, so the callback sees the events of this frame
        // before the systems below have handled them.
        Group.Add<Probe>(AfterUnpack);
        Group.Add<PlayerProfileSaveSystem>();
        Group.Add<PaySystem>();
        Group.Add<ResourceSystem>();
        Group.Add<ResourceViewUpdateSystem>();
        Group.Add<Ecs::EventCleanUpSystem>();
        // Comes after the profiles are loaded and Shared is filled, because the counters take
        // their first values from the profile. The view is attached afterwards, when the soft
        // counter can be found.
        Group.Init();
        // The view attaches to the soft counter.
        View = &Engine::Scene::GameObject::Create("SoftView").AddComponent<CountingView>();
        EcsExtensions::AddComponent<ResourceViewComponent>(Counter("soft"), World.get()).View = View;
    }

    void TearDown() override
    {
        // The group is destroyed while the world, the shared data and the callback it refers to
        // still exist.
        Group.Destroy();
        Cheats::ALL_IS_FREE = false;
    }

    // Gives -1 for a resource that has no counter, so CounterValue may be called for configured
    // resources only.
    std::int32_t Counter(std::string_view id) { return MetaExtensions::GetResourceEntity(World.get(), id); }
    std::int32_t CounterValue(std::string_view id)
    {
        return EcsExtensions::GetComponent<Orv::Core::ResourceComponent>(Counter(id), World.get()).Value;
    }
    // Parses the stored text instead of asking the manager. A difference from GetResourceValue
    // shows that a change has not been saved yet.
    std::int32_t StoredAmount(const char* id)
    {
        return nlohmann::json::parse(Stored("PlayerData"))["Resources"][id].get<std::int32_t>();
    }
    bool Blocked() { return EcsExtensions::Has<BlockPlayerProfileSaveComponent>(Level, World.get()); }

    // Members are destroyed in reverse order, so the application outlives the world and the group.
    // The group is built from World and Shared and has to stay below both.
    Engine::App::Application App{std::make_unique<Engine::App::HeadlessBackend>()};
    SharedData Shared;
    std::shared_ptr<Engine::Ecs::World> World = Engine::Ecs::World::Create();
    Engine::Ecs::SystemGroup Group{World, &Shared};
    std::function<void()> AfterUnpack;
    std::int32_t Level = -1;
    CountingView* View = nullptr;
};

TEST_F(EconomyTest, CountersStartFromTheProfileInConfigurationOrder)
{
    EXPECT_EQ(CounterValue("soft"), 100);
    EXPECT_EQ(CounterValue("hard"), 0);
    // Entities are numbered in the order they are created here, so a lower number for soft shows
    // that the counters follow the configuration, where soft comes first and xp last.
    EXPECT_LT(Counter("soft"), Counter("xp"));
    EXPECT_EQ(Counter("gold"), -1);
}

TEST_F(EconomyTest, APayRequestFrameByFrameUpToTheSave)
{
    std::vector<std::string> reasons;
    AfterUnpack = [&] {
        auto& store = World->GetStore<ReasonComponent>();
        for (const std::int32_t e : World->GetFilter<Include<ResourceChangeEvent>>()) {
            reasons.push_back(store.Has(e) ? store.Get(e).Value : "-");
        }
    };
    // The entry of 0 hard is sent along on purpose: it produces a change event of its own, which
    // is why the reason is seen twice below.
    MetaExtensions::SendPayEvent(World.get(), PriceOf({{"soft", 30}, {"hard", 0}}), "TeslaTowerComponent");

    Group.Run(); // paid: the changes are on their way
    EXPECT_EQ(CounterValue("soft"), 100);
    EXPECT_TRUE(reasons.empty());

    Group.Run(); // applied to the counter and the profile, with the request's reason
    EXPECT_EQ(reasons, (std::vector<std::string>{"TeslaTowerComponent", "TeslaTowerComponent"}));
    EXPECT_EQ(CounterValue("soft"), 70);
    EXPECT_EQ(Player->GetResourceValue("soft"), 70);
    EXPECT_EQ(StoredAmount("soft"), 100);
    // The view is told by an event sent during this run, so it still has nothing to show.
    EXPECT_TRUE(View->Shown.empty());

    Group.Run(); // saved and shown
    EXPECT_EQ(StoredAmount("soft"), 70);
    EXPECT_EQ(View->Shown, (std::vector<std::int32_t>{70}));

    // Every carrier and reason went with the clean-up.
    Group.Run();
    // The four entities left are the level and the counters for soft, hard and xp. A higher count
    // would mean that an event carrier was left behind.
    EXPECT_EQ(World->GetStore<ReasonComponent>().Count(), 0);
    EXPECT_EQ(World->GetAliveEntitiesCount(), 4);
}

TEST_F(EconomyTest, PayRequestsOfOneFrameAreCheckedBeforeAnyIsApplied)
{
    // Each request is compared with the 100 soft held at the start of the frame. Both requests for
    // 60 pass, since neither has been deducted yet, while 101 is refused. The second run applies
    // the changes one after the other: 100 - 60 gives 40, and 40 - 60 is clamped to 0.
    MetaExtensions::SendPayEvent(World.get(), PriceOf({{"soft", 60}}), std::nullopt);
    MetaExtensions::SendPayEvent(World.get(), PriceOf({{"soft", 60}}), "twice");
    MetaExtensions::SendPayEvent(World.get(), PriceOf({{"soft", 101}}), std::nullopt);
    Group.Run();
    Group.Run();
    EXPECT_EQ(CounterValue("soft"), 0);
    EXPECT_EQ(Player->GetResourceValue("soft"), 0);
}

TEST_F(EconomyTest, AResourceChangeIsClampedAndReported)
{
    std::vector<std::pair<std::string, bool>> changed;
    AfterUnpack = [&] {
        auto& store = World->GetStore<OnResourceChangedEvent>();
        for (const std::int32_t e : World->GetFilter<Include<OnResourceChangedEvent>>()) {
            changed.emplace_back(store.Get(e).ResourceId, store.Get(e).Incoming);
        }
    };
    // These are changes and not pay requests, so the next run already applies them. There is no
    // counter for gold, so its change has no effect and no report.
    MetaExtensions::SendResourceChangeEvent(World.get(), "hard", 4);
    MetaExtensions::SendResourceChangeEvent(World.get(), "xp", 0);
    MetaExtensions::SendResourceChangeEvent(World.get(), "gold", 9, "enemies_drop");
    Group.Run();
    EXPECT_EQ(CounterValue("hard"), 4);
    // 4 - 10 would be -6 and is clamped to 0. The soft change would exceed the range of a 32-bit
    // integer, as 100 is already held, and stops at its maximum.
    MetaExtensions::SendResourceChangeEvent(World.get(), "hard", -10);
    MetaExtensions::SendResourceChangeEvent(World.get(), "soft", std::numeric_limits<std::int32_t>::max());
    Group.Run();
    EXPECT_EQ(CounterValue("hard"), 0);
    EXPECT_EQ(Player->GetResourceValue("hard"), 0);
    EXPECT_EQ(CounterValue("soft"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Player->GetResourceValue("soft"), std::numeric_limits<std::int32_t>::max());
    // Reports are seen one run after the change they describe, so this run delivers the last two.
    // A change of 0 is still reported, as not incoming, and so is the loss of hard.
    Group.Run();
    EXPECT_EQ(changed, (std::vector<std::pair<std::string, bool>>{
                           {"hard", true}, {"xp", false}, {"hard", false}, {"soft", true}}));
    EXPECT_EQ(StoredAmount("hard"), 0);
    EXPECT_EQ(World->GetStore<ReasonComponent>().Count(), 0);
}

TEST_F(EconomyTest, SavesAreBlockedDuringAWaveAndAllowedAfterIt)
{
    MetaExtensions::SendResourceChangeEvent(World.get(), "soft", 5);
    EcsExtensions::SendEvent<BlockPlayerProfileSaveEvent>(World.get());
    // The change and the block arrive together. The save that follows from the change is requested
    // during this run, and by the time it is handled the block is in place.
    Group.Run(); // blocked; the change is applied
    EXPECT_TRUE(Blocked());
    Group.Run(); // its save request is dropped
    EXPECT_EQ(StoredAmount("soft"), 100);
    EXPECT_EQ(Player->GetResourceValue("soft"), 105);

    // Meta saves are never blocked.
    Meta->Data()->LastLoadedLevel = "level_2";
    EcsExtensions::SendEvent<SaveMetaProfileEvent>(World.get());
    Group.Run();
    EXPECT_NE(Stored("MetaData").find("level_2"), std::string::npos);

    // A save in the frame of an allow is made.
    EcsExtensions::SendEvent<AllowPlayerProfileSaveEvent>(World.get());
    EcsExtensions::SendEvent<SavePlayerProfileEvent>(World.get());
    // The allow takes effect before the save is handled, so this save writes the 105 that was held
    // back during the block.
    Group.Run();
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(StoredAmount("soft"), 105);

    // A save in the frame of a block is made too.
    Player->AddResource("soft", 1);
    EcsExtensions::SendEvent<BlockPlayerProfileSaveEvent>(World.get());
    EcsExtensions::SendEvent<SavePlayerProfileEvent>(World.get());
    // Here the save is handled before the block takes effect. Within one frame the order is thus
    // allow, save, block, whatever the order of sending; the amount was changed in the profile
    // directly, so 106 can come from this save alone.
    Group.Run();
    EXPECT_TRUE(Blocked());
    EXPECT_EQ(StoredAmount("soft"), 106);
}

TEST_F(EconomyTest, ABlockingTutorialStopsEverySaveAndEveryBlockOrAllow)
{
    const std::int32_t tutorial = World->NewEntity();
    // The component's default values already describe a blocking tutorial, so nothing more has to
    // be set.
    EcsExtensions::AddComponent<Orv::Core::TutorialStateComponent>(tutorial, World.get());
    Player->AddResource("soft", 1);
    EcsExtensions::SendEvent<SavePlayerProfileEvent>(World.get());
    EcsExtensions::SendEvent<BlockPlayerProfileSaveEvent>(World.get());
    EcsExtensions::SendEvent<SaveMetaProfileEvent>(World.get());
    // Changed after the event was sent but before the run. A save made in the run would write the
    // new name, so its absence shows that no meta save took place.
    Meta->Data()->LastLoadedLevel = "level_3";
    Group.Run();
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(StoredAmount("soft"), 100);
    EXPECT_EQ(Stored("MetaData").find("level_3"), std::string::npos);
}

TEST_F(EconomyTest, AfterTheLevelIsWonChangesAreNotAppliedAndTheCleanedProfileStaysDeleted)
{
    EcsExtensions::AddComponent<Orv::Core::LevelCompleteComponent>(Level, World.get());
    Player->Clean();
    MetaExtensions::SendResourceChangeEvent(World.get(), "soft", 5, "wave_complete");
    EcsExtensions::SendEvent<SavePlayerProfileEvent>(World.get());
    // Two runs, because a change is normally applied in the first and saved in the second. The
    // counter keeps its own value, so it still reads 100 although the profile data is gone.
    Group.Run();
    Group.Run();
    EXPECT_EQ(CounterValue("soft"), 100);
    EXPECT_FALSE(Prefs.HasKey("PlayerData"));
    // The unapplied change and its reason vanished with the clean-up.
    EXPECT_EQ(World->GetStore<ReasonComponent>().Count(), 0);
    EXPECT_EQ(World->GetStore<ResourceChangeEvent>().Count(), 0);
}

TEST_F(EconomyTest, PayingHelpers)
{
    EXPECT_TRUE(MetaExtensions::CanPay(World.get(), Price{}));
    EXPECT_TRUE(MetaExtensions::CanPay(World.get(), PriceOf({{"soft", 100}, {"gold", 0}})));
    EXPECT_FALSE(MetaExtensions::CanPay(World.get(), PriceOf({{"soft", 100}, {"gold", 1}})));
    EXPECT_FALSE(MetaExtensions::TryPay(World.get(), PriceOf({{"soft", 101}})));
    // Sending leaves a packed carrier in the world at once, without a run. A count of 0 shows that
    // the refused payment sent nothing.
    EXPECT_EQ(World->GetStore<Ecs::PackedEventComponent>().Count(), 0);

    Cheats::ALL_IS_FREE = true;
    EXPECT_TRUE(MetaExtensions::CanPay(World.get(), PriceOf({{"soft", 1000}})));
    // With the cheat on, the payment succeeds without a request being sent, so no resource is
    // deducted for it.
    EXPECT_TRUE(MetaExtensions::TryPay(World.get(), PriceOf({{"soft", 1000}})));
    EXPECT_EQ(World->GetStore<Ecs::PackedEventComponent>().Count(), 0);
    Cheats::ALL_IS_FREE = false;

    const ResourceAmount drop[] = {{"soft", 3}};
    MetaExtensions::SendResourceDropEvent(World.get(), drop, glm::vec3(1, 2, 3), "outpost_1");
    std::string reason;
    glm::vec3 where{};
    // Set after the drop was sent and before the run that unpacks it, which is early enough
    // because the callback is looked up at each run.
    AfterUnpack = [&] {
        for (const std::int32_t e : World->GetFilter<Include<DropResourceEvent>>()) {
            where = EcsExtensions::GetComponent<DropResourceEvent>(e, World.get()).DropPosition;
            reason = EcsExtensions::GetComponent<ReasonComponent>(e, World.get()).Value;
        }
    };
    Group.Run();
    EXPECT_EQ(where, glm::vec3(1, 2, 3));
    EXPECT_EQ(reason, "outpost_1");
}

} // namespace
} // namespace Orv::Core::Testing
