/*
 * Checks how conditions are judged against the player's profile, singly, as lists and from within
 * the frame loop. The fixture loads both profiles and moves the player's to known values, so that
 * the table can place conditions just below, at and above them. The checker reads the profile at
 * each call, which lets a test change the data and ask the same condition again. The last test
 * puts the checker behind a system group, where an event decides whether a reactor is asked at all
 * and the profile decides what it is told.
 */
#include "ProfilesFixture.h"

#include "core/profiles/ConditionCheckSystem.h"
#include "core/profiles/ConditionChecker.h"
#include "core/profiles/ConditionComponent.h"
#include "core/profiles/ConditionReactor.h"
#include "core/profiles/ConditionReactorComponent.h"
#include "core/profiles/PerkState.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ui/Localization.h"

#include <functional>

namespace Orv::Core::Testing {
namespace {

using namespace Conditions;

// T has to be named by the caller, since the result is already converted to the base type; that
// also lets the setters below take auto& and still reach the fields of T. Without a setter the
// condition keeps its default values.
template <typename T>
std::shared_ptr<Condition> Make(std::function<void(T&)> set = {})
{
    auto condition = std::make_shared<T>();
    if (set) {
        set(*condition);
    }
    return condition;
}

// Builds a price with a single entry. The id need not be a configured resource, which the
// "unknown" cases rely on.
std::shared_ptr<Condition> PriceOf(std::string id, int amount)
{
    return Make<CanPayCondition>([&](CanPayCondition& c) {
        c.Price = std::make_shared<Price>();
        c.Price->ResourceAmounts.push_back(ResourceAmount{id, amount});
    });
}

class ConditionCheckerTest : public ProfilesFixture {
protected:
    void SetUp() override
    {
        Meta->LoadData();
        Player->LoadData();
        // The start content holds the Nexus at level 1 on spot 0, an outpost and a perk; soft is 100.
        Player->ApplyContent(Building("TeslaTowerComponent", 4, 2));
        // Set directly on the data, without a save, so these values exist in memory alone. With 3
        // waves passed the table can ask for 0, 3 and 4; with bubble level 2 it can use ranges
        // that lie below, around and above it.
        Player->Data()->BubbleCurrentLevel = 2;
        Player->Data()->WavesPassed = 3;
        // The hero's second level is configured at 10 experience and is reached above that amount,
        // so 11 is the lowest value that gives level 2.
        Player->SetResourceValue("xp", 11);
    }

    // Wraps one condition in a list of one, so the single cases run through the same entry point
    // as real lists. A null pointer is passed on as it is and counts as a condition that fails.
    bool Fits(std::shared_ptr<Condition> condition)
    {
        const std::shared_ptr<Condition> list[] = {std::move(condition)};
        return Checker.FitsConditions(list);
    }

    // Tied to the managers that the base fixture has already built. Restart would replace those
    // managers, so a test that uses this checker must not call it.
    ConditionChecker Checker{*Meta, *Player};
};

TEST_F(ConditionCheckerTest, EachKindAgainstTheProfiles)
{
    struct Case {
        const char* Name;
        std::shared_ptr<Condition> Tested;
        bool Holds;
    };
    // The tower stands at level 2, which separates the two building kinds although both use
    // MinLevel: a MinLevel of 1 holds for the minimum check and fails for the equality check. A
    // price is compared with the amount held, and an unknown resource counts as 0, so 0 gold can
    // be paid and 1 gold cannot.
    const Case cases[] = {
        {"item: a building", Make<HaveItemCondition>([](auto& c) { c.ItemId = "NexusComponent"; }), true},
        {"item: an outpost", Make<HaveItemCondition>([](auto& c) { c.ItemId = "outpost_1"; }), true},
        {"item: a perk", Make<HaveItemCondition>([](auto& c) { c.ItemId = "crit"; }), true},
        {"item: missing", Make<HaveItemCondition>([](auto& c) { c.ItemId = "none"; }), false},
        {"building >= 2 at 2", Make<Conditions::BuildingLevel>([](auto& c) { c.Id = "TeslaTowerComponent"; c.MinLevel = 2; }), true},
        {"building >= 1 at 2", Make<Conditions::BuildingLevel>([](auto& c) { c.Id = "TeslaTowerComponent"; c.MinLevel = 1; }), true},
        {"building >= 3 at 2", Make<Conditions::BuildingLevel>([](auto& c) { c.Id = "TeslaTowerComponent"; c.MinLevel = 3; }), false},
        {"building of no state", Make<Conditions::BuildingLevel>([](auto& c) { c.Id = "SubzeroTowerComponent"; }), false},
        {"building id of a perk", Make<Conditions::BuildingLevel>([](auto& c) { c.Id = "crit"; }), false},
        {"building == 2 at 2", Make<BuildingLevelEquals>([](auto& c) { c.Id = "TeslaTowerComponent"; c.MinLevel = 2; }), true},
        {"building == 1 at 2", Make<BuildingLevelEquals>([](auto& c) { c.Id = "TeslaTowerComponent"; c.MinLevel = 1; }), false},
        {"wave 0", Make<WaveCondition>([](auto& c) { c.WavePassed = 0; }), true},
        {"wave 3 of 3", Make<WaveCondition>([](auto& c) { c.WavePassed = 3; }), true},
        {"wave 4 of 3", Make<WaveCondition>([](auto& c) { c.WavePassed = 4; }), false},
        {"pay: empty price", Make<CanPayCondition>([](auto& c) { c.Price = std::make_shared<Price>(); }), true},
        {"pay: no price", Make<CanPayCondition>(), true},
        {"pay: 100 of 100", PriceOf("soft", 100), true},
        {"pay: 101 of 100", PriceOf("soft", 101), false},
        {"pay: 0 of unknown", PriceOf("gold", 0), true},
        {"pay: 1 of unknown", PriceOf("gold", 1), false},
        {"bubble >= 2 at 2", Make<BubbleLevelCondition>([](auto& c) { c.Level = 2; }), true},
        {"bubble >= 3 at 2", Make<BubbleLevelCondition>([](auto& c) { c.Level = 3; }), false},
        {"bubble 2..3 at 2", Make<BubbleLevelRangeCondition>([](auto& c) { c.LevelFromInclusive = 2; c.LevelToInclusive = 3; }), true},
        {"bubble 3..4 at 2", Make<BubbleLevelRangeCondition>([](auto& c) { c.LevelFromInclusive = 3; c.LevelToInclusive = 4; }), false},
        {"bubble 0..1 at 2", Make<BubbleLevelRangeCondition>([](auto& c) { c.LevelFromInclusive = 0; c.LevelToInclusive = 1; }), false},
        {"bubble 3..2 never", Make<BubbleLevelRangeCondition>([](auto& c) { c.LevelFromInclusive = 3; c.LevelToInclusive = 2; }), false},
        {"hero level >= 2 at 11 xp", Make<PlayerMinLevelCondition>([](auto& c) { c.Level = 2; }), true},
        {"hero level >= 3 at 11 xp", Make<PlayerMinLevelCondition>([](auto& c) { c.Level = 3; }), false},
        {"all waves not yet", Make<AllWavesCompletedCondition>(), false},
        {"null", nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fits(c.Tested), c.Holds) << c.Name;
    }

    Player->Data()->AllWavesCompleted = true;
    // The same kind of condition failed in the table above; the flag in the profile is the one
    // thing that changed for it.
    EXPECT_TRUE(Fits(Make<AllWavesCompletedCondition>()));
    // The profile is read at the moment of the call.
    Player->Data()->BubbleCurrentLevel = 4;
    // Entry 22, counted from 0, is "bubble 2..3 at 2". It held at level 2 and fails at 4, above
    // its upper end. A case inserted before it shifts the index, which then has to be adjusted
    // here.
    EXPECT_FALSE(Fits(cases[22].Tested));
}

TEST_F(ConditionCheckerTest, AListHoldsWhenEveryConditionHoldsAndStopsAtTheFirstThatFails)
{
    // With nothing to fail, an empty list holds.
    EXPECT_TRUE(Checker.FitsConditions({}));
    // Soft is 100, so the price of 1 can be paid and the price of 1000 cannot. The null entry
    // stands behind the one that already decides the answer.
    const std::shared_ptr<Condition> list[] = {PriceOf("soft", 1), PriceOf("soft", 1000), nullptr};
    EXPECT_FALSE(Checker.FitsConditions(list));
    const std::shared_ptr<Condition> holding[] = {PriceOf("soft", 1), Make<WaveCondition>()};
    EXPECT_TRUE(Checker.FitsConditions(holding));
    // Clean drops the profile data, so the list that held one line earlier now fails instead of
    // reading a profile that is gone.
    Player->Clean();
    EXPECT_FALSE(Checker.FitsConditions(holding));
}

TEST_F(ConditionCheckerTest, DisplayTextsFromTheLocalization)
{
    Engine::Ui::Localization localization;
    // The text is looked up under a key for the condition's kind, and the building's id is itself
    // translated before it fills {0}. Doubled braces are an escape for single ones, so {{more}} is
    // shown as {more}.
    localization.AddLanguage({"English", "en-US"}, {{"LevelCondition", "{0} needs level {1}"},
                                                    {"TeslaTowerComponent", "Tesla"},
                                                    {"WaveCondition", "Pass wave {0}"},
                                                    {"CanPayCondition", "Need {{more}}"}});
    // The current localization is a global pointer to this local object. It has to be reset before
    // the test returns, or later tests would reach a destroyed object.
    Engine::Ui::Localization::SetCurrent(&localization);
    auto building = Make<BuildingLevelEquals>([](auto& c) { c.Id = "TeslaTowerComponent"; c.MinLevel = 3; });
    EXPECT_EQ(ConditionChecker::GetLocalization(*building), "Tesla needs level 3");
    EXPECT_EQ(ConditionChecker::GetLocalization(*Make<WaveCondition>([](auto& c) { c.WavePassed = 5; })),
              "Pass wave 5");
    EXPECT_EQ(ConditionChecker::GetLocalization(*PriceOf("soft", 1)), "Need {more}");
    Engine::Ui::Localization::SetCurrent(nullptr);
}

// Reactors are asked again only in frames that carry a resource change or a wave end, and never once the
// level is won.
TEST_F(ConditionCheckerTest, CheckSystemReactsToResourceChangesAndWaveEndsUntilTheLevelIsWon)
{
    SharedData shared;
    shared.ConditionChecker = &Checker;
    auto world = Engine::Ecs::World::Create();
    Engine::Ecs::SystemGroup group{world, &shared};
    // The order matters: events are unpacked first, the check sees them in the same run, and the
    // clean-up then removes them so that the next run starts without them.
    group.Add<Ecs::EventUnpackSystem>();
    group.Add<ConditionCheckSystem>();
    group.Add<Ecs::EventCleanUpSystem>();
    group.Init();

    std::vector<bool> answers;
    const std::int32_t spot = world->NewEntity();
    // The price of 150 is above the 100 soft held, so the first answer will be false.
    Ecs::EcsExtensions::AddComponent<ConditionComponent>(spot, world.get()).Conditions = {PriceOf("soft", 150)};
    Ecs::EcsExtensions::AddComponent<ConditionReactorComponent>(spot, world.get()).Reactor =
        std::make_shared<ConditionReactor>([&](bool met) { answers.push_back(met); });

    group.Run();
    EXPECT_TRUE(answers.empty()) << "nothing changed";

    // Sent from outside the group, each event is seen by the next run only.
    Ecs::EcsExtensions::SendEvent<ResourceChangeEvent>(world.get(), ResourceChangeEvent{"soft", 60});
    // The event is just a trigger here. No system in this group applies the 60 to the profile, so
    // soft stays at 100 and the price of 150 is still not met; had it been added, 160 would have
    // been enough.
    group.Run();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    group.Run();
    EXPECT_EQ(answers.size(), 1u) << "the event is gone";
    // Changes the profile without sending an event. The wave end below causes the new check, which
    // now finds 200 against 150.
    Player->SetResourceValue("soft", 200);
    Ecs::EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(world.get());
    group.Run();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    // The component sits on an entity of its own, so the win is recognized anywhere in the world
    // and not just on the entity that carries the reactor.
    Ecs::EcsExtensions::AddComponent<Orv::Core::LevelCompleteComponent>(world->NewEntity(), world.get());
    Ecs::EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(world.get());
    group.Run();
    EXPECT_EQ(answers.size(), 2u) << "a won level asks no more";
    group.Destroy();
}

} // namespace
} // namespace Orv::Core::Testing
