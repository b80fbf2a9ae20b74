/*
 * Checks how hero abilities are read from JSON, turned into entities, upgraded and aimed. Each
 * test starts from one parsed holder with three abilities and an owner entity in a fresh world.
 * Configuration objects create an ability's components at a level and rewrite them on upgrade,
 * while the aiming system works on requests put in the world and keeps its state on the owner. The
 * level records stay in the holder and components point into them, so the holder has to outlive
 * their use.
 */
#include "hero/AbilitiesHolder.h"
#include "hero/AbilityAimingSystem.h"
#include "hero/AbilityComponent.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AbilityKinds.h"
#include "hero/AimingRequest.h"
#include "hero/AimingState.h"
#include "hero/AimingView.h"
#include "hero/AimingViewComponent.h"
#include "hero/CancelAimingRequest.h"
#include "hero/ChargesComponent.h"
#include "hero/LevelComponent.h"

#include "combat/BuffCasterComponent.h"
#include "combat/DamageDealerComponent.h"
#include "core/config/ConfigError.h"
#include "core/profiles/ConditionComponent.h"
#include "core/profiles/PriceComponent.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/time/ReloadTimeComponent.h"
#include "ecs/time/ReloadingComponent.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Orv::Hero;
using Engine::Ecs::World;

// The flare's levels are out of order and level 2 appears twice, so looking a level up by position
// or taking the last match would give wrong numbers. Level 1 has a price but no conditions, level
// 2 has both and level 3 has neither, which covers each combination the upgrade tests need. The
// second level 2 record carries values (9 charges, distance 99) that would stand out if it were
// picked.
const char* HolderJson = R"({
  "_abilityResourceId": "AbilityPoints",
  "_abilities": [
    {"$type": "BurstingFlareAbility", "Id": "flare", "Icon": "Sprites/Abilities/Flare", "AimingView": "Aim/Flare",
     "_targetBuff": "burn", "_levels": [
       {"_level": 3, "_charges": 3, "_reloadTime": 4, "Distance": 9, "Damages": [30]},
       {"_level": 1, "_charges": 1, "_reloadTime": 6, "Distance": 5, "Damages": [10, 20, 30],
        "_price": {"ResourceAmounts": [{"ResourceId": "AbilityPoints", "Amount": 1}]}},
       {"_level": 2, "_charges": 2, "_reloadTime": 5, "Distance": 7, "Damages": [20],
        "_conditions": [{"$type": "PlayerMinLevelCondition", "Level": 2}],
        "_price": {"ResourceAmounts": [{"ResourceId": "AbilityPoints", "Amount": 2}]}},
       {"_level": 2, "_charges": 9, "Distance": 99}]},
    {"$type": "CruelTrackerAbility", "Id": "cruel", "Icon": "Sprites/Abilities/Cruel",
     "_levels": [{"_level": 1, "BuffsToTargets": ["haste"]}]},
    {"$type": "EmptyAbility", "Id": "empty", "_effect": "BasicHit", "_levels": [{"_level": 1, "_maxDistance": 4}]}
  ]
})";

class AbilityModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests create marker objects in the scene, so it is reset before and after each one to
        // keep them from meeting another test's objects.
        Engine::Scene::SceneManager::Reset();
        holder = AbilitiesHolder::Read(nlohmann::json::parse(HolderJson), "Abilities.json");
        owner = world->NewEntity();
    }
    void TearDown() override
    {
        // The world goes while the holder still exists, because ability components hold pointers
        // to the holder's level records.
        world->Destroy();
        Engine::Scene::SceneManager::Reset();
    }

    const BurstingFlareAbility& Flare() const
    {
        // A cast to a reference throws std::bad_cast when the entry was read as another kind, so a
        // test cannot go on with the wrong type.
        return dynamic_cast<const BurstingFlareAbility&>(*holder.GetConfig("flare"));
    }

    std::shared_ptr<World> world = World::Create();
    AbilitiesHolder holder;
    // Stands for the hero: abilities refer to it as their owner, and the aiming state is stored on
    // it rather than on the ability.
    std::int32_t owner = 0;
};

TEST_F(AbilityModelTest, TheConfigurationReadsEachKindWithItsLevels)
{
    EXPECT_EQ(holder.AbilityResourceId(), "AbilityPoints");
    ASSERT_EQ(holder.Abilities().size(), 3u);
    EXPECT_NE(dynamic_cast<const CruelTrackerAbility*>(holder.GetConfig("cruel")), nullptr);
    EXPECT_NE(dynamic_cast<const EmptyAbility*>(holder.GetConfig("empty")), nullptr);
    EXPECT_EQ(holder.GetConfig("Flare"), nullptr);  // ids match exactly
    // One path per ability in configuration order; the entry without an icon still takes its
    // place, as an empty string.
    EXPECT_EQ(holder.GetSprites(), (std::vector<std::string>{"Sprites/Abilities/Flare", "Sprites/Abilities/Cruel", ""}));

    // Records listed 3, 1, 2, 2: level 2 is the third element, the first of the two.
    const BurstingFlareAbility& flare = Flare();
    ASSERT_NE(flare.GetLevel(2), nullptr);
    // Comparing addresses tells the two level 2 records apart, which comparing the level number
    // could not.
    EXPECT_EQ(flare.GetLevel(2), &flare.Levels()[2]);
    EXPECT_FALSE(flare.HaveLevel(0));
    EXPECT_TRUE(flare.HaveLevel(3));
    EXPECT_EQ(flare._attackEventNames, (std::vector<std::string>{"", "", ""}));  // the default
    EXPECT_EQ(flare.GetLevel(1)->GetDamageForAttack(1), 20);
    // The attack index counts from zero into 10, 20, 30, so index 1 gives 20; an index past the
    // end, such as 5, gives the last value.
    EXPECT_EQ(flare.GetLevel(1)->GetDamageForAttack(5), 30);
}

TEST_F(AbilityModelTest, BadEntriesAreRejectedNamingTheMember)
{
    // Every text is valid JSON, so the failure has to come from reading the configuration and not
    // from parsing.
    const struct {
        const char* Name;
        const char* Json;
        const char* Where;
    } cases[] = {
        {"unknown kind", R"({"_abilities": [{"$type": "TrackerAbility", "Id": "t"}]})", "_abilities[0]"},
        {"misspelt member", R"({"_abilities": [{"$type": "EmptyAbility", "Idd": "t"}]})", "_abilities[0]"},
        {"wrong type", R"({"_abilities": [{"$type": "EmptyAbility", "_levels": [{"_charges": "two"}]}]})",
         "_abilities[0]._levels[0]._charges"},
    };
    for (const auto& c : cases) {
        try {
            AbilitiesHolder::Read(nlohmann::json::parse(c.Json), "Abilities.json");
            ADD_FAILURE() << c.Name << ": accepted";
        } catch (const Orv::Core::ConfigError& e) {
            // Only the path is looked for within the message, so its wording may change freely. A
            // bad value is located down to its member, while an unknown kind or member is located
            // by its ability entry.
            EXPECT_NE(std::string(e.what()).find(c.Where), std::string::npos) << c.Name << ": " << e.what();
        }
    }
}

TEST_F(AbilityModelTest, NextLevelConditionsEndWithThePrice)
{
    const AbilityLevel& two = *Flare().GetLevel(2);
    const auto normal = two.GetConditions(false);
    ASSERT_EQ(normal.size(), 2u);
    auto* canPay = dynamic_cast<Orv::Core::Conditions::CanPayCondition*>(normal.back().get());
    ASSERT_NE(canPay, nullptr);
    // The price is the one in level 2's own record: a level's record says what it costs to reach
    // that level.
    EXPECT_EQ(canPay->Price->ResourceAmounts.at(0).Amount, 2);
    // Without the override the tutorial gets the normal list too; without conditions only the price.
    EXPECT_EQ(two.GetConditions(true).size(), 2u);
    EXPECT_EQ(Flare().GetLevel(1)->GetConditions(true).size(), 1u);
    EXPECT_EQ(two._conditions.size(), 1u);  // the configured list is left alone
}

TEST_F(AbilityModelTest, CreationAtLevelZeroIsLockedWithTheFirstLevelsPrice)
{
    // Level 0 has no record, so the charges and reload time stay at zero, while price and
    // conditions come from level 1, the next one to buy. Its single condition is the payment,
    // since that record lists no others.
    const std::int32_t ability = Flare().CreateAbility(world.get(), owner, 0);
    EXPECT_EQ(world->GetStore<AbilityComponent>().Get(ability).Owner, world->Pack(owner));
    EXPECT_EQ(world->GetStore<Orv::Ecs::IdComponent>().Get(ability).Id, "flare");
    EXPECT_EQ(world->GetStore<LevelComponent>().Get(ability).Value, 0);
    const auto& charges = world->GetStore<ChargesComponent>().Get(ability);
    EXPECT_EQ(charges.MaxAmount, 0);
    EXPECT_EQ(charges.CurrentAmount, 0);
    EXPECT_EQ(world->GetStore<Orv::Ecs::ReloadTimeComponent>().Get(ability).ReloadTime, 0.0f);
    EXPECT_EQ(world->GetStore<Orv::Core::PriceComponent>().Get(ability).Price.ResourceAmounts.at(0).Amount, 1);
    EXPECT_EQ(world->GetStore<Orv::Core::ConditionComponent>().Get(ability).Conditions.size(), 1u);
    // The burn buff belongs to the ability and is there from the start; level data and damage
    // depend on a level record and so are missing at level 0.
    EXPECT_EQ(world->GetStore<BurstingFlareAbilityComponent>().Get(ability).LevelData, nullptr);
    EXPECT_EQ(world->GetStore<Orv::Combat::BuffCasterComponent>().Get(ability).BuffTypes, (std::vector<std::string>{"burn"}));
    EXPECT_FALSE(world->GetStore<Orv::Combat::DamageDealerComponent>().Has(ability));
}

TEST_F(AbilityModelTest, UpgradesRefillUnlessAReloadRunsAndTheTopLevelHasNoPrice)
{
    const std::int32_t ability = Flare().CreateAbility(world.get(), owner, 1);
    // The dealer takes the first entry of the level's damages, here 10 out of 10, 20, 30.
    EXPECT_EQ(world->GetStore<Orv::Combat::DamageDealerComponent>().Get(ability).Damage, 10.0f);
    auto& charges = world->GetStore<ChargesComponent>();

    // A reload runs: only the maximum changes.
    charges.Get(ability).CurrentAmount = 0;
    // The component's presence alone marks a running reload; its default times are enough here.
    world->GetStore<Orv::Ecs::ReloadingComponent>().Add(ability);
    Flare().UpdateAbility(ability, world.get(), 2);
    EXPECT_EQ(charges.Get(ability).MaxAmount, 2);
    EXPECT_EQ(charges.Get(ability).CurrentAmount, 0);
    EXPECT_EQ(world->GetStore<Orv::Ecs::ReloadTimeComponent>().Get(ability).ReloadTime, 5.0f);
    // The component points at the holder's own record, not at a copy, so an upgrade has to move
    // this pointer along with the numbers.
    EXPECT_EQ(world->GetStore<BurstingFlareAbilityComponent>().Get(ability).LevelData, Flare().GetLevel(2));
    EXPECT_EQ(world->GetStore<Orv::Combat::DamageDealerComponent>().Get(ability).Damage, 20.0f);

    // No reload: refilled; the top level drops price and conditions.
    world->GetStore<Orv::Ecs::ReloadingComponent>().Remove(ability);
    Flare().UpdateAbility(ability, world.get(), 3);
    EXPECT_EQ(charges.Get(ability).CurrentAmount, 3);
    EXPECT_FALSE(world->GetStore<Orv::Core::PriceComponent>().Has(ability));
    EXPECT_FALSE(world->GetStore<Orv::Core::ConditionComponent>().Has(ability));

    // A level without a record only moves the level.
    Flare().UpdateAbility(ability, world.get(), 0);
    EXPECT_EQ(world->GetStore<LevelComponent>().Get(ability).Value, 0);
    EXPECT_EQ(charges.Get(ability).MaxAmount, 3);
}

TEST_F(AbilityModelTest, AimMarkersTakeTheLevelsReach)
{
    auto& marker = Engine::Scene::GameObject::Create("Marker");
    auto& base = Engine::Scene::GameObject::Create("Base");
    // Three different scale values show that only z, the marker's length, is replaced by the
    // reach, while width and height are kept.
    base.GetTransform().SetLocalScale({2.0f, 3.0f, 1.0f});
    auto& view = marker.AddComponent<AimingView>();
    view._base.Reset(&base.GetTransform());

    Flare().SetupAimingView(view, 2);
    EXPECT_EQ(base.GetTransform().LocalScale(), glm::vec3(2.0f, 3.0f, 7.0f));
    Flare().SetupAimingView(view, 0);  // no record: unchanged
    EXPECT_EQ(base.GetTransform().LocalScale().z, 7.0f);
    holder.GetConfig("empty")->SetupAimingView(view, 1);
    EXPECT_EQ(base.GetTransform().LocalScale().z, 4.0f);
    holder.GetConfig("cruel")->SetupAimingView(view, 5);
    // Level 5 has no record here either, but unlike the flare, which leaves the scale alone, the
    // cruel tracker sets the reach to 0.
    EXPECT_EQ(base.GetTransform().LocalScale().z, 0.0f);
}

TEST_F(AbilityModelTest, AimingStartsOnRequestAndEveryCancelEndsIt)
{
    Engine::Ecs::SystemGroup systems(world);
    systems.Add<AbilityAimingSystem>();
    systems.Init();

    auto& marker = Engine::Scene::GameObject::Create("Marker");
    marker.SetActive(false);
    auto& view = marker.AddComponent<AimingView>();
    const std::int32_t ability = Flare().CreateAbility(world.get(), owner, 1);
    // The marker is attached by hand after creation; the second ability is given none, so aiming
    // with it has to work without one.
    world->GetStore<AimingViewComponent>().Add(ability).View.Reset(&view);
    const std::int32_t other = holder.GetConfig("cruel")->CreateAbility(world.get(), owner, 1);

    world->GetStore<AimingRequest>().Add(ability);
    systems.Run();
    EXPECT_TRUE(view.Shown());
    EXPECT_EQ(world->GetStore<AimingState>().Get(owner).Ability, world->Pack(ability));
    // Only the request component is taken off, because the ability entity itself must live on.
    EXPECT_FALSE(world->GetStore<AimingRequest>().Has(ability));

    // Aiming with another ability switches to it; the first marker stays shown.
    world->GetStore<AimingRequest>().Add(other);
    systems.Run();
    EXPECT_EQ(world->GetStore<AimingState>().Get(owner).Ability, world->Pack(other));
    EXPECT_TRUE(view.Shown());

    // Two cancels in one run: the first ends the aiming, the second finds nobody aiming; both go.
    world->GetStore<AimingState>().Get(owner).Ability = world->Pack(ability);
    // The aiming was first put back on the ability that has the marker, so that hiding it can be
    // observed.
    const std::int32_t first = world->NewEntity();
    world->GetStore<CancelAimingRequest>().Add(first);
    const std::int32_t second = world->NewEntity();
    world->GetStore<CancelAimingRequest>().Add(second);
    systems.Run();
    EXPECT_FALSE(view.Shown());
    EXPECT_FALSE(world->GetStore<AimingState>().Has(owner));
    // Unlike an aiming request, a cancel sits on an entity of its own, and that whole entity is
    // deleted once handled, even when nobody was aiming.
    EXPECT_FALSE(world->IsEntityAlive(first));
    EXPECT_FALSE(world->IsEntityAlive(second));

    // A request whose owner is gone shows the marker and sets no state.
    world->DeleteEntity(owner);
    world->GetStore<AimingRequest>().Add(ability);
    systems.Run();
    EXPECT_TRUE(view.Shown());
    // The state lives on the owner, so with the owner gone there is nowhere to put it, yet the
    // request is still used up and does not repeat on the next run.
    EXPECT_EQ(world->GetStore<AimingState>().Count(), 0);
    EXPECT_FALSE(world->GetStore<AimingRequest>().Has(ability));
}

} // namespace
