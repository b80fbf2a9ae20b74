/*
 * Checks two small groups of systems: one reports speed changes to the walk animation, the other
 * applies healing requests to health. Speed is compared with a cached value once per frame, and a
 * change travels as an event that the animation side sees one frame later. Healing requests are
 * entities of their own that name a target, and they are used up in the frame that handles them,
 * whether or not the target could be healed.
 */
#include "combat/AnimationWalkSpeedUpdateSystem.h"
#include "combat/CachedSpeedComponent.h"
#include "combat/CachedSpeedSystem.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HealthRestoreRequest.h"
#include "combat/HealthRestoreSystem.h"
#include "combat/OnHealingEffectComponent.h"
#include "combat/OnSpeedUpdateEvent.h"
#include "core/world/EffectRequest.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "tests/combat/CombatFixture.h"

#include <vector>

namespace {

using namespace Orv::Combat;
using Orv::Ecs::SpeedComponent;

// Runs the caching system ahead of the animation one and keeps a running total of the speed
// events.
class SpeedTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<CachedSpeedSystem>();
            group.Add<AnimationWalkSpeedUpdateSystem>();
        });
        // Adds up over the frames, so the tests compare totals since the start and not the events
        // of the latest frame.
        Late = [this] { events += Count<OnSpeedUpdateEvent>(); };
    }

    // Needs an entity made by Unit, whose transform leads to the object that gets the animator.
    // The controller declares the one parameter that the tests read, and it stays at 0 until the
    // system writes it.
    Engine::Anim::Animator& Animated(std::int32_t entity)
    {
        auto& animator = Get<Orv::Ecs::TransformComponent>(entity).Transform->GetGameObject()
                             .AddComponent<Engine::Anim::Animator>();
        animator.SetController(Engine::Anim::AnimatorController::FromJson(
            R"({"Parameters": [{"Name": "SpeedMultiplier", "Type": "Float"}]})", "Walk.controller"));
        Add<Orv::Ecs::AnimatorComponent>(entity).Animator.Reset(&animator);
        return animator;
    }

    int events = 0;
};

TEST_F(SpeedTest, AChangeReachesTheAnimatorTheFrameAfterItIsNoticed)
{
    const auto walker = Unit({0, 0, 0});
    Add<SpeedComponent>(walker).Speed = 3.0f;
    auto& animator = Animated(walker);

    // In frame 1 the speed of 3 is noticed, and in frame 2 the animator gets it. The later slow
    // repeats this: frame 3 still shows 3 and frame 4 shows 1.5. A ratio to the old speed would
    // have been 0.5.
    Frame();
    EXPECT_EQ(events, 0) << "the first report is sent now and seen next frame";
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedMultiplier"), 0.0f);
    Frame();
    EXPECT_EQ(events, 1);
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedMultiplier"), 3.0f);

    Get<SpeedComponent>(walker).Speed = 1.5f;  // a slow, as a debuff in frame N
    Frame();
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedMultiplier"), 3.0f);
    Frame();
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedMultiplier"), 1.5f) << "the speed itself, not a ratio";
    EXPECT_EQ(events, 2);
}

TEST_F(SpeedTest, ChangesThatCancelOutInAFrameReportNothingAndEntitiesWithoutAnimatorStillReport)
{
    const auto walker = Unit({0, 0, 0});
    Add<SpeedComponent>(walker).Speed = 2.0f;
    Frame();
    Frame();
    // Asserted, because the final count proves something only if the first report has already been
    // made.
    ASSERT_EQ(events, 1);
    // Both writes fall between two frames. The system compares the speed it finds, 2, with the
    // cached 2 and never sees the 1.
    Get<SpeedComponent>(walker).Speed = 1.0f;
    Get<SpeedComponent>(walker).Speed = 2.0f;
    // Two frames, because a report made in the first would be counted only in the second.
    Frame();
    Frame();
    EXPECT_EQ(events, 1);
    EXPECT_FLOAT_EQ(Get<CachedSpeedComponent>(walker).Value, 2.0f);
}

// Runs the restore system alone, so the requests it sends out stay in the world for the tests to
// count.
class HealthRestoreTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Build([](Engine::Ecs::SystemGroup& group) { group.Add<HealthRestoreSystem>(); });
    }

    void Heal(std::int32_t target, float value)
    {
        // Each request is an entity of its own, so several can wait for one target, and the packed
        // target may go stale before the frame runs.
        Orv::Ecs::EcsExtensions::CreateEntityWith(_world, HealthRestoreRequest{Pack(target), value});
    }
};

TEST_F(HealthRestoreTest, HealsWithinTheMaximumAndFromWhereverHealthStands)
{
    struct Case {
        float Value;
        float Heal;
        float Expected;
    };
    // The maximum is 100 throughout. 80 + 30 makes 110 and is cut to 100, while -5 - 20 stays at
    // -25: the upper bound is enforced and there is no lower one.
    const std::vector<Case> cases = {
        {80, 30, 100},   // clamped at the maximum
        {-15, 30, 15},   // kept below zero by the tutorial's no-death state: raised from there
        {50, -20, 30},   // a negative amount lowers health
        {-5, -20, -25},  // and asks for no death
    };
    for (const auto& c : cases) {
        const auto unit = _world->NewEntity();
        // Maximum first, then the current value.
        Add<HealthComponent>(unit) = HealthComponent{100, c.Value};
        Heal(unit, c.Heal);
        Frame();
        EXPECT_FLOAT_EQ(Get<HealthComponent>(unit).Value, c.Expected) << c.Value << " + " << c.Heal;
    }
    // One change notice per case, those with a negative amount included. They pile up over the
    // loop because nothing here consumes them.
    EXPECT_EQ(Count<HealthChangedRequest>(), static_cast<int>(cases.size()));
    EXPECT_EQ(Count<HealthRestoreRequest>(), 0);
}

TEST_F(HealthRestoreTest, SeveralRequestsAddUpInOrderEachClamped)
{
    const auto unit = _world->NewEntity();
    Add<HealthComponent>(unit) = HealthComponent{100, 60};
    // The amounts tell the possible rules apart: applied in this order with a clamp after each
    // they give 70, while the reverse order or a single sum of +20 would give 80.
    Heal(unit, 50);
    Heal(unit, -30);
    Frame();
    EXPECT_FLOAT_EQ(Get<HealthComponent>(unit).Value, 70.0f) << "60 + 50 clamps to 100, then 100 - 30";
}

TEST_F(HealthRestoreTest, DeadDeletedOrHealthlessTargetsGetNothingButTheirRequestsGo)
{
    const auto dead = Unit({0, 0, 0});
    Add<HealthComponent>(dead) = HealthComponent{100, 10};
    Add<Orv::Ecs::DeadComponent>(dead);
    // The dead unit has a healing effect, so the check for no effect requests below tests the skip
    // and not a missing component.
    Add<OnHealingEffectComponent>(dead).Type = Orv::Core::EffectType::OnPlayerHealed;
    const auto healthless = Unit({0, 0, 0});
    const auto deleted = _world->NewEntity();
    Add<HealthComponent>(deleted) = HealthComponent{100, 10};
    Heal(dead, 30);
    Heal(healthless, 30);
    Heal(deleted, 30);
    // Deleted after its request was made, which leaves the request with a stale target.
    _world->DeleteEntity(deleted);
    Frame();
    EXPECT_FLOAT_EQ(Get<HealthComponent>(dead).Value, 10.0f);
    EXPECT_EQ(Count<HealthRestoreRequest>(), 0);
    EXPECT_EQ(Count<HealthChangedRequest>(), 0);
    EXPECT_EQ(Count<Orv::Core::EffectRequest>(), 0);
}

TEST_F(HealthRestoreTest, AHealedEntityWithAHealingEffectAsksForItWhereItStands)
{
    const auto hero = Unit({3, 0, 4});
    Add<HealthComponent>(hero) = HealthComponent{100, 10};
    Add<OnHealingEffectComponent>(hero).Type = Orv::Core::EffectType::OnPlayerHealed;
    Heal(hero, 5);
    Frame();
    // Asserted, since the next line takes the first match and needs one to exist.
    ASSERT_EQ(Count<Orv::Core::EffectRequest>(), 1);
    const auto effect = _world->GetFilter<Engine::Ecs::Include<Orv::Core::EffectRequest>>().First();
    const auto& request = Get<Orv::Core::EffectRequest>(effect);
    EXPECT_EQ(request.Type, Orv::Core::EffectType::OnPlayerHealed);
    EXPECT_EQ(request.Position, glm::vec3(3, 0, 4));
    // Without a parent the effect stays at the spot of the healing and does not follow the hero.
    EXPECT_FALSE(request.Parent.IsSet());
}

} // namespace
