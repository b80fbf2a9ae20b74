// The two trackers: the cruel tracker buffs the hero and starts its reload over; the spiral tracker launches
// at its clip's moment, flies to the first wall, pulses damage on what stands around it every period until
// its lifetime ends, and gives its view back to the pool, also when the view comes after the tracker went.
#include "AbilityFixture.h"
#include "tests/combat/HeldTemplates.h"

#include "hero/AbilityUse.h"
#include "hero/AnimationCommandRequest.h"
#include "hero/AttackState.h"
#include "hero/SpiralTrackerComponent.h"
#include "hero/SpiralTrackerView.h"
#include "combat/AoETargetGroupComponent.h"
#include "combat/SquareAttackTypeComponent.h"
#include "combat/TargetComponent.h"

#include "ecs/links/ViewComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/time/ReloadingComponent.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using namespace Orv::Hero;
using Engine::Scene::GameObject;

constexpr const char* Controller = R"({
  "Parameters": [{"Name": "Ability", "Type": "Trigger"}, {"Name": "Ability_Options", "Type": "Int", "Default": -1}],
  "Clips": [{"Name": "Spin", "Length": 0.8, "Events": [{"Time": 0.3, "Function": "Launch"}]}],
  "States": [{"Name": "Idle"}]
})";

constexpr const char* TrackerTemplate = R"({"name": "Tracker", "components": [{"type": "EntityReference"},
    {"type": "SpiralTrackerView", "_rotate": "Spinner", "_activeState": ["Zone"], "_rangeScaler": "Zone"}],
    "children": [{"name": "Spinner"}, {"name": "Zone", "active": false}]})";

class TrackerAbilitiesTest : public Testing::AbilityFixture {
protected:
    void SetUp() override
    {
        SetUpWorld(Controller);
        Templates.Add("Test/Tracker", TrackerTemplate, HoldView);
        _shared.ResourceManager = &Templates;
    }
    std::int32_t Spiral(float lifetime)
    {
        return Ability({{"$type", "SpiralTrackerAbility"},
                        {"Id", "spiral"},
                        {"_animationId", 2},
                        {"_animationName", "Spin"},
                        {"_animationEventParam", "Launch"},
                        {"_moveSpeed", 10},
                        {"_collisionMask", 1u << WallLayer},
                        {"_trackerTemplate", "Test/Tracker"},
                        {"_levels", {{{"_level", 1}, {"_charges", 2}, {"_reloadTime", 14}, {"Distance", 8},
                                      {"Lifetime", lifetime}, {"DamageRadius", 1.5}, {"DamagePeriod", 0.5},
                                      {"Damage", 10}, {"BuffsToTargets", {"slow"}}}}}});
    }
    std::vector<std::int32_t> Trackers()
    {
        std::vector<std::int32_t> found;
        for (const auto entity : _world->GetFilter<Engine::Ecs::Include<SpiralTrackerComponent>>()) {
            found.push_back(entity);
        }
        return found;
    }
    // Every tracker view made, handed out or back in the pool.
    std::vector<SpiralTrackerView*> Views()
    {
        auto* pool = GameObject::Find(SpiralTrackerAbilitySystem::PoolName);
        return pool != nullptr ? pool->GetComponentsInChildren<SpiralTrackerView>(true) : std::vector<SpiralTrackerView*>{};
    }

    bool HoldView = false;
    Orv::Combat::Testing::HeldTemplates Templates;
};

class LateTrackerViewTest : public TrackerAbilitiesTest {
protected:
    void SetUp() override
    {
        HoldView = true;
        TrackerAbilitiesTest::SetUp();
    }
};

TEST_F(TrackerAbilitiesTest, ASpiralTrackerLaunchesStopsAtAWallPulsesAndGoesBackToItsPool)
{
    Wall({0.0f, 1.0f, 4.0f}, {4.0f, 2.0f, 0.2f});
    const auto near = Enemy({0.5f, 0.0f, 3.5f});
    const auto behind = Enemy({0.0f, 0.0f, 6.0f});
    const auto spiral = Spiral(3.0f);
    Add<Orv::Ecs::ReloadingComponent>(spiral) = {14.0f, 2.0f};

    Use(spiral);
    Step();
    EXPECT_TRUE(Has<AttackState>(Hero));
    EXPECT_EQ(Get<Orv::Ecs::AnimatorComponent>(Hero).Animator->GetInteger("Ability_Options"), 2);
    EXPECT_NEAR(Get<Orv::Ecs::ReloadingComponent>(spiral).TimeRemains, 14.0f, 0.1f + 1e-5f) << "the reload starts over";
    EXPECT_TRUE(Trackers().empty()) << "the launch waits for the clip's moment";
    Step(4);
    ASSERT_EQ(Trackers().size(), 1u);
    const auto tracker = Trackers()[0];
    const auto packedTracker = Pack(tracker);
    // From one unit above the hero to just short of the wall's face, not the full distance.
    const glm::vec3 end = Get<Orv::Ecs::DestinationPositionComponent>(tracker).Value;
    EXPECT_NEAR(end.z, 3.9f - AbilityUse::ObstacleGap, 1e-3f);
    EXPECT_NEAR(end.y, 1.0f, 1e-4f);

    Step(7);
    ASSERT_FALSE(Has<Orv::Ecs::DestinationPositionComponent>(tracker)) << "arrived";
    ASSERT_EQ(Views().size(), 1u);
    SpiralTrackerView* view = Views()[0];
    EXPECT_TRUE(view->Active());
    EXPECT_NEAR(view->_rangeScaler->LocalScale().x, 3.0f, 1e-5f);
    EXPECT_NEAR(view->GetTransform().Position().z, end.z, 0.05f);
    // The blades spin while the view is out: 50 degrees a second about their own up axis.
    const glm::quat spun = view->_rotate->LocalRotation();
    Step();
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(spun) * view->_rotate->LocalRotation())), 5.0f, 1e-2f);

    Step(30);
    // Pulses one period apart on the enemy in reach only, from the tracker with its own damage.
    ASSERT_GE(Attacks.size(), 3u);
    for (std::size_t i = 0; i < Attacks.size(); ++i) {
        EXPECT_EQ(Attacks[i].Event.Victim, Pack(near));
        EXPECT_EQ(Attacks[i].Event.Attacker, packedTracker);
        if (i > 0) {
            EXPECT_NEAR(Attacks[i].Time - Attacks[i - 1].Time, 0.5, 0.1 + 1e-6);
        }
    }
    EXPECT_FLOAT_EQ(Health(near), 100.0f - 10.0f * static_cast<float>(Attacks.size()));
    EXPECT_FLOAT_EQ(Health(behind), 100.0f);
    // The lifetime ended: the tracker is gone and its view is back in the pool, its zone hidden.
    EXPECT_TRUE(Trackers().empty());
    EXPECT_FALSE(packedTracker.IsAlive(_world));
    EXPECT_FALSE(view->GetGameObject().ActiveSelf());
    EXPECT_FALSE(view->Active());

    // A second use takes the kept view again.
    const std::size_t before = Attacks.size();
    Use(spiral);
    Step(12);
    EXPECT_EQ(Views().size(), 1u);
    EXPECT_TRUE(view->GetGameObject().ActiveSelf());
    EXPECT_GE(Attacks.size(), before);
}

TEST_F(LateTrackerViewTest, AViewThatComesAfterItsTrackerWentGoesBackToThePool)
{
    const auto spiral = Spiral(0.3f);
    Use(spiral);
    Step(5);
    ASSERT_EQ(Trackers().size(), 1u);
    const auto tracker = Trackers()[0];
    Step(5);
    EXPECT_FALSE(_world->IsEntityAlive(tracker) && Has<SpiralTrackerComponent>(tracker)) << "died without a view";
    Templates.Release("Test/Tracker");
    Step(2);
    ASSERT_EQ(Views().size(), 1u);
    EXPECT_FALSE(Views()[0]->GetGameObject().ActiveSelf()) << "back in the pool, linked to nothing";
    EXPECT_TRUE(Attacks.empty());

    // An owner gone by the launch moment launches nothing, and its command does not linger.
    Use(spiral);
    Step();
    _world->DeleteEntity(Hero);
    Step(5);
    EXPECT_TRUE(Trackers().empty());
    EXPECT_EQ(Count<AnimationCommandRequest>(), 0);
}

TEST_F(TrackerAbilitiesTest, ACruelTrackerBuffsTheHeroAndStartsItsReloadOver)
{
    const auto cruel = Ability({{"$type", "CruelTrackerAbility"},
                                {"Id", "cruel"},
                                {"_levels", {{{"_level", 1}, {"_charges", 2}, {"_reloadTime", 9}, {"BuffsToTargets", {"hero_haste"}}}}}});
    Add<Orv::Ecs::ReloadingComponent>(cruel) = {9.0f, 4.0f};
    Use(cruel);
    Step();
    Use(cruel);
    Step(2);
    ASSERT_EQ(Casts.size(), 2u);
    for (const auto& cast : Casts) {
        EXPECT_EQ(cast.Attacker, Pack(cruel));
        EXPECT_EQ(cast.Victim, Pack(Hero));
        EXPECT_EQ(cast.BuffTypes, (std::vector<std::string>{"hero_haste"}));
    }
    // Started over at the second use, one frame of the two since.
    EXPECT_NEAR(Get<Orv::Ecs::ReloadingComponent>(cruel).TimeRemains, 8.8f, 1e-4f);
    EXPECT_FALSE(Has<AttackState>(Hero));
}

} // namespace
