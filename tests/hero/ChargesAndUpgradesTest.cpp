/*
 * Checks how an ability spends and regains charges, and how an upgrade is paid for and raises its
 * level. The ability is built from a small JSON config, and each step puts one event on it, runs
 * both systems once and takes the event off again. Charges, level, price and reload live as
 * components on that entity and carry over from step to step, while payments and granted levels
 * show up as packed events that pile up during a test. No system here counts time down, so a test
 * ends a reload by hand.
 */
#include "hero/AbilitiesHolder.h"
#include "hero/ChargesComponent.h"
#include "hero/ChargesSystem.h"
#include "hero/LevelComponent.h"
#include "hero/UpgradeAbilitySystem.h"
#include "hero/UseAbilityEvent.h"

#include "buildings/UpgradeEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/NeighbourConfigs.h"
#include "core/profiles/AddContentEvent.h"
#include "core/profiles/PriceComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/services/SharedData.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/time/ReloadTimeComponent.h"
#include "ecs/time/ReloadedEvent.h"
#include "ecs/time/ReloadingComponent.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Orv::Hero;
using Orv::Ecs::ReloadingComponent;

// The two levels differ in charges (2 and 3) and reload time (3 and 2), so a value read from the
// wrong level shows. Only level 2 has a price, 2 points, which is what going from level 1 to 2
// costs.
const char* Abilities = R"({"_abilityResourceId": "AbilityPoints", "_abilities": [
  {"$type": "EmptyAbility", "Id": "dash", "_levels": [
    {"_level": 1, "_charges": 2, "_reloadTime": 3, "_maxDistance": 4},
    {"_level": 2, "_charges": 3, "_reloadTime": 2, "_maxDistance": 5,
     "_price": {"ResourceAmounts": [{"ResourceId": "AbilityPoints", "Amount": 2}]}}]}]})";

class ChargesAndUpgradesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage.AbilitiesHolderConfig = std::make_shared<Orv::Core::AbilitiesHolderConfig>();
        storage.AbilitiesHolderConfig->Json = nlohmann::json::parse(Abilities);
        // The config must be reachable before the systems are initialised and before the ability
        // is created, as both get it through shared.
        shared.GlobalConfigStorage = &storage;
        systems.Add<UpgradeAbilitySystem>();
        systems.Add<ChargesSystem>();
        systems.Init();
        hero = world->NewEntity();
        ability = AbilitiesHolder::Of(world.get(), shared).GetConfig("dash")->CreateAbility(world.get(), hero, 1);
    }
    void TearDown() override { world->Destroy(); }

    // One run with the events of this frame, which end with it.
    template <typename Event>
    void RunWith(Event event = {})
    {
        // The event is put on the ability itself and removed after one run, so the next run can't
        // handle it a second time.
        world->GetStore<Event>().Add(ability) = event;
        systems.Run();
        world->GetStore<Event>().Remove(ability);
    }
    // Stands for the timer: the running reload is gone before the event is seen, so a
    // ReloadingComponent found afterwards is one that ChargesSystem started anew.
    void ReloadEnds()
    {
        world->GetStore<ReloadingComponent>().Remove(ability);
        RunWith<Orv::Ecs::ReloadedEvent>();
    }
    const ChargesComponent& Charges() { return world->GetStore<ChargesComponent>().Get(ability); }
    bool Reloading() { return world->GetStore<ReloadingComponent>().Has(ability); }
    int Level() { return world->GetStore<LevelComponent>().Get(ability).Value; }
    // Nothing in this fixture removes these events, so the number is a running total for the test.
    int PackedEvents() { return world->GetStore<Orv::Ecs::PackedEventComponent>().Count(); }

    std::shared_ptr<Engine::Ecs::World> world = Engine::Ecs::World::Create();
    Orv::Core::GlobalConfigStorage storage;
    Orv::Core::SharedData shared;
    Engine::Ecs::SystemGroup systems{world, &shared};
    std::int32_t hero = 0;
    std::int32_t ability = 0;
};

TEST_F(ChargesAndUpgradesTest, ChargesSpendAndReloadOneAtATime)
{
    ASSERT_EQ(Charges().CurrentAmount, 2);
    RunWith<UseAbilityEvent>();
    EXPECT_EQ(Charges().CurrentAmount, 1);
    ASSERT_TRUE(Reloading());
    EXPECT_FLOAT_EQ(world->GetStore<ReloadingComponent>().Get(ability).TimeRemains, 3.0f);
    // Moves the reload to a value no level has, so a restart to 3 or any other change by the next
    // use would be noticed.
    world->GetStore<ReloadingComponent>().Get(ability).TimeRemains = 1.0f;
    RunWith<UseAbilityEvent>();
    EXPECT_EQ(Charges().CurrentAmount, 0);
    // Spending while a reload runs neither restarts nor shortens it.
    EXPECT_FLOAT_EQ(world->GetStore<ReloadingComponent>().Get(ability).TimeRemains, 1.0f);
    // At 0 a use does nothing.
    RunWith<UseAbilityEvent>();
    EXPECT_EQ(Charges().CurrentAmount, 0);

    ReloadEnds();
    EXPECT_EQ(Charges().CurrentAmount, 1);
    EXPECT_TRUE(Reloading());  // the next one starts while not full
    ReloadEnds();
    EXPECT_EQ(Charges().CurrentAmount, 2);
    EXPECT_FALSE(Reloading());
    // A reload ending on a full ability changes nothing.
    RunWith<Orv::Ecs::ReloadedEvent>();
    EXPECT_EQ(Charges().CurrentAmount, 2);
    EXPECT_FALSE(Reloading());
}

TEST_F(ChargesAndUpgradesTest, AnUpgradeThatCannotBePaidDoesNotHappen)
{
    // The player's points are an entity of their own, found by the resource id. With 1 point
    // against a price of 2, the first upgrade has to be refused.
    const std::int32_t counter = world->NewEntity();
    world->GetStore<Orv::Core::ResourceComponent>().Add(counter) = {"AbilityPoints", 1};

    RunWith(Orv::Buildings::UpgradeEvent{});
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Charges().MaxAmount, 2);
    EXPECT_EQ(PackedEvents(), 0) << "nothing paid, no content granted";

    world->GetStore<Orv::Core::ResourceComponent>().Get(counter).Value = 2;
    RunWith(Orv::Buildings::UpgradeEvent{});
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(Charges().MaxAmount, 3);
    // The upgrade also fills the charges: the ability goes from 2 of 2 to 3 of 3 without a reload.
    EXPECT_EQ(Charges().CurrentAmount, 3);
    EXPECT_FALSE(world->GetStore<Orv::Core::PriceComponent>().Has(ability));  // the top level
    EXPECT_EQ(PackedEvents(), 2) << "the payment and the granted level";

    // Past the highest level: ignored. A reset: level 0 without content.
    RunWith(Orv::Buildings::UpgradeEvent{true, false});
    EXPECT_EQ(Level(), 2);
    // The first flag makes an upgrade free and the second resets the ability. The count of 2
    // checked below shows that neither the ignored upgrade nor the reset sent an event.
    RunWith(Orv::Buildings::UpgradeEvent{false, true});
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(PackedEvents(), 2);
}

TEST_F(ChargesAndUpgradesTest, AFreeUpgradePaysNothing)
{
    // No points entity exists in this test, so the price of 2 couldn't be met. Level 2 is reached
    // only because the free flag skips the payment.
    RunWith(Orv::Buildings::UpgradeEvent{true, false});
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(PackedEvents(), 1) << "only the granted level";
}

} // namespace
