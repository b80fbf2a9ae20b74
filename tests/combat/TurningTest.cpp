/*
 * Checks how pivots turn towards a look direction and when the aim marker is given or withdrawn.
 * The look direction comes from a live target or is written by the test, DirectionLookSystem turns
 * the pivot by at most speed times frame time, and AngleCheckSystem compares the result with the
 * allowed angle. Several tests run a reference transform beside the turner, step it with
 * RotateToDirection on the same inputs and demand bit-equal rotations, so any shortcut the system
 * takes must not change a result. In those tests speed, axis and time step must be the same on
 * both sides.
 */
#include "combat/AngleCheckSystem.h"
#include "combat/AngleRestrictionComponent.h"
#include "combat/AngleRestrictionPassed.h"
#include "combat/AoETargetGroupComponent.h"
#include "combat/DirectionLookComponent.h"
#include "combat/DirectionLookSystem.h"
#include "combat/TargetComponent.h"
#include "combat/TargetLookSystem.h"
#include "ecs/links/TransformComponent.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "hero/BlockControlComponent.h"
#include "tests/combat/CombatFixture.h"

#include <cmath>
#include <vector>

namespace {

using namespace Orv::Combat;
using Engine::Core::MathUtil::Angle;

class TurningTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // The systems are added in the order the data flows: direction from the target, then the
        // turn, then the check of the angle that is left.
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<TargetLookSystem>();
            group.Add<DirectionLookSystem>();
            group.Add<AngleCheckSystem>();
        });
    }

    // A Y turner at the origin facing +Z, turning its own view at `speed` degrees per second.
    std::int32_t Turner(float speed, float angleToShoot = 5.0f)
    {
        const auto turner = Unit({0, 0, 0}, "Turner");
        auto& look = Add<DirectionLookComponent>(turner);
        look.RotationPivot = Get<Orv::Ecs::TransformComponent>(turner).Transform;
        look.Axis = RotateAxis::Y;
        look.RotationSpeed = speed;
        Add<AngleRestrictionComponent>(turner).AngleToShoot = angleToShoot;
        return turner;
    }
    // Returns the transform that really turns. For a Turner this is the unit's own one, so setting
    // it from a test also changes the unit's facing.
    Engine::Scene::Transform& Pivot(std::int32_t turner) { return *Get<DirectionLookComponent>(turner).RotationPivot; }
};

// At 90 degrees per second a 0.1 second frame turns 9 degrees, leaving 81 to go, far above the
// limit of 5. Nine more frames complete the 90 degrees and the marker appears.
TEST_F(TurningTest, TurnsTowardsItsTargetAtItsSpeedAndPassesTheAimCheckOnceFacingIt)
{
    const auto turner = Turner(90.0f);
    const auto target = Unit({10, 0, 0}, "Target");
    Add<TargetComponent>(turner).Target = Pack(target);

    Frame(0.1);
    EXPECT_NEAR(Angle(Pivot(turner).Forward(), {0, 0, 1}), 9.0f, 1e-3f);
    EXPECT_FALSE(Has<AngleRestrictionPassed>(turner));
    for (int i = 0; i < 9; ++i) {
        Frame(0.1);
    }
    EXPECT_NEAR(Angle(Pivot(turner).Forward(), {1, 0, 0}), 0.0f, 1e-2f);
    EXPECT_TRUE(Has<AngleRestrictionPassed>(turner));

    _world->DeleteEntity(target);
    // The direction now points opposite to the facing, far outside the 5 degree limit. A check
    // that still ran without a target would therefore remove the marker.
    Get<DirectionLookComponent>(turner).LookDirection = {-1, 0, 0};
    Frame(0.1);
    EXPECT_TRUE(Has<AngleRestrictionPassed>(turner)) << "without a live target the marker keeps its state";
}

// The speed allows 100 degrees in this frame, so the 90 degree yaw is finished in one step and x
// and z can be compared with their starting values.
TEST_F(TurningTest, AYTurnerKeepsItsTiltAndRoll)
{
    const auto turner = Turner(1000.0f);
    Pivot(turner).SetEulerAngles({20, 0, 10});
    Get<DirectionLookComponent>(turner).LookDirection = {1, 0, 0};
    Frame(0.1);
    const glm::vec3 euler = Pivot(turner).EulerAngles();
    EXPECT_NEAR(euler.x, 20.0f, 1e-2f);
    EXPECT_NEAR(euler.y, 90.0f, 1e-2f);
    EXPECT_NEAR(euler.z, 10.0f, 1e-2f);
}

// Three reasons to stand still, one per turner: no direction was set, the target is a group entity
// rather than a unit, and control is blocked although a direction is set.
TEST_F(TurningTest, AZeroDirectionAGroupTargetAndAControlBlockLeaveThePivotStill)
{
    const auto still = Turner(90.0f);
    const auto grouped = Turner(90.0f);
    const auto group = _world->NewEntity();
    Add<AoETargetGroupComponent>(group);
    Add<TargetComponent>(grouped).Target = Pack(group);
    const auto blocked = Turner(90.0f);
    Get<DirectionLookComponent>(blocked).LookDirection = {1, 0, 0};
    Add<Orv::Hero::BlockControlComponent>(blocked);

    Frame(0.1);
    for (const auto turner : {still, grouped, blocked}) {
        EXPECT_NEAR(Angle(Pivot(turner).Forward(), {0, 0, 1}), 0.0f, 1e-4f) << turner;
    }
    EXPECT_EQ(Get<DirectionLookComponent>(grouped).LookDirection, glm::vec3(0.0f));
    EXPECT_TRUE(Has<AngleRestrictionPassed>(grouped)) << "a zero look direction counts as angle 0";
}

TEST_F(TurningTest, EachFrameGivesExactlyTheOneStepTurnOfItsInputsEvenAfterComingToRest)
{
    // The turner comes to rest, then its pivot is turned from outside, its direction and its axis change;
    // each frame must leave it exactly where one step of turning from where it stood would.
    const auto turner = Turner(400.0f);
    Pivot(turner).SetEulerAngles({20, 0, 10});
    // The reference is a plain object that belongs to no entity, so the systems leave it alone and
    // it moves through the direct call below.
    auto& reference = Engine::Scene::GameObject::Create("Reference").GetTransform();
    reference.SetEulerAngles({20, 0, 10});
    auto& look = Get<DirectionLookComponent>(turner);
    look.LookDirection = {1, 0.3f, 0};
    // Each change comes after the turner has had time to come to rest (at most 180 degrees, 40 a frame).
    for (int frame = 0; frame < 48; ++frame) {
        // The same outside turn is given to both transforms, otherwise they would start the next
        // step from different rotations.
        if (frame == 8) {
            Pivot(turner).SetEulerAngles({5, 200, 0});
            reference.SetEulerAngles({5, 200, 0});
        } else if (frame == 16) {
            look.LookDirection = {-1, 0, 1};
        } else if (frame == 24) {
            look.Axis = RotateAxis::X;
        } else if (frame == 32) {
            look.Axis = RotateAxis::Z;
            look.LookDirection = {0, 1, 1};
        } else if (frame == 40) {
            look.LookDirection = glm::vec3(0.0f);
        }
        // Direction and axis are copied before the frame, so the reference step uses what the
        // turner was given even if a system writes to the component meanwhile.
        const glm::vec3 direction = look.LookDirection;
        const RotateAxis axis = look.Axis;
        Frame(0.1);
        DirectionLookSystem::RotateToDirection(reference, direction, 400.0f, axis, 0.1f);
        const glm::quat got = Pivot(turner).Rotation();
        const glm::quat want = reference.Rotation();
        // Compares components without a tolerance. This is stricter than comparing orientations,
        // as a quaternion and its negative describe the same rotation but would fail here.
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w) << "frame " << frame;
    }
}

TEST_F(TurningTest, TurnersThatChangePlaceInTheWalkStillTurnExactlyByTheirOwnInputs)
{
    // Three turners, one at rest, one set straight to its goal and one still turning; the first and then the
    // second leave the walk and come back, so each takes over what another one left in its place.
    struct Start {
        float Speed;
        glm::vec3 Euler;
        glm::vec3 Look;
    };
    // The first already faces +X, its goal. The second can turn 100000 degrees in a frame and so
    // arrives in one step. The third moves 3 degrees a frame and needs about 15 frames for its 45
    // degrees, so it is still turning through nearly the whole loop.
    const Start starts[] = {{90.0f, {0, 90, 0}, {1, 0, 0}}, {1e6f, {10, 0, 0}, {0, 0, -1}}, {30.0f, {0, 0, 0}, {-1, 0, 1}}};
    std::vector<std::int32_t> turners;
    std::vector<Engine::Scene::Transform*> references;
    for (const Start& start : starts) {
        turners.push_back(Turner(start.Speed));
        Pivot(turners.back()).SetEulerAngles(start.Euler);
        Get<DirectionLookComponent>(turners.back()).LookDirection = start.Look;
        references.push_back(&Engine::Scene::GameObject::Create("Reference").GetTransform());
        references.back()->SetEulerAngles(start.Euler);
    }
    for (int frame = 0; frame < 16; ++frame) {
        // Frames 3 to 5 run without the first turner and frames 6 to 8 without the second. From
        // frame 9 all three are back, and the first gets a new goal 90 degrees away, so it has to
        // start turning again from rest.
        if (frame == 3) {
            Add<Orv::Hero::BlockControlComponent>(turners[0]);
        } else if (frame == 6) {
            _world->GetStore<Orv::Hero::BlockControlComponent>().Remove(turners[0]);
            Add<Orv::Hero::BlockControlComponent>(turners[1]);
        } else if (frame == 9) {
            _world->GetStore<Orv::Hero::BlockControlComponent>().Remove(turners[1]);
            Get<DirectionLookComponent>(turners[0]).LookDirection = {0, 0, 1};
        }
        Frame(0.1);
        for (std::size_t t = 0; t < turners.size(); ++t) {
            // A blocked turner's reference is not stepped, but the comparison below still runs, so
            // it also proves that the blocked pivot did not move.
            if (!Has<Orv::Hero::BlockControlComponent>(turners[t])) {
                DirectionLookSystem::RotateToDirection(*references[t], Get<DirectionLookComponent>(turners[t]).LookDirection,
                                                       starts[t].Speed, RotateAxis::Y, 0.1f);
            }
            const glm::quat got = Pivot(turners[t]).Rotation();
            const glm::quat want = references[t]->Rotation();
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
                << "frame " << frame << ", turner " << t;
        }
    }
}

// A system that skipped a pivot because its world rotation and inputs are unchanged would keep the
// old local rotation and fail at frame 6. That is why local rotations are compared at the end.
TEST_F(TurningTest, APivotSetToItsGoalIsSetAgainWhenItsParentAndLocalRotationChangeUnderAnUnchangedWorldRotation)
{
    // A tilting pivot looking off to the side is set to a goal that rounds back to where it stands, so it
    // comes back with the same inputs frame after frame. Then its parent turns and its local rotation turns
    // back, leaving the world rotation the same to the bit, but setting the goal now stores a different local
    // rotation. Such a start and turn are searched for on a scratch pair (they hang on rounding); then each
    // frame of the turner must match one turning step of a reference pair.
    struct Pair {
        Engine::Scene::Transform* Parent;
        Engine::Scene::Transform* Pivot;
    };
    auto makePair = [](const char* name) {
        auto& parent = Engine::Scene::GameObject::Create(name).GetTransform();
        auto& pivot = Engine::Scene::GameObject::Create("Pivot").GetTransform();
        pivot.SetParent(&parent, false);
        return Pair{&parent, &pivot};
    };
    auto same = [](const glm::quat& a, const glm::quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; };
    // The direction dips 5 degrees below +Z, matching the x angle of 5 that every start in the
    // search has, so the goal can coincide with where the pivot stands.
    const glm::vec3 direction{0.0f, -std::sin(glm::radians(5.0f)), std::cos(glm::radians(5.0f))};
    // The speed permits 100000 degrees in a step, so the goal is reached at once and what remains
    // is rounding.
    auto step = [&](Engine::Scene::Transform& pivot) {
        DirectionLookSystem::RotateToDirection(pivot, direction, 1e6f, RotateAxis::X, 0.1f);
    };
    const Pair scratch = makePair("Scratch");
    glm::quat start{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat world{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat parentTurn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat localTurn{1.0f, 0.0f, 0.0f, 0.0f};
    bool found = false;
    // Tries yaws 1, 12, 23 and so on. Both loops stop as soon as found is set, so start, world,
    // parentTurn and localTurn keep the values of the successful try for the second half of the
    // test.
    for (int yaw = 1; yaw < 360 && !found; yaw += 11) {
        start = Engine::Core::MathUtil::Euler(5.0f, static_cast<float>(yaw), 0.0f);
        scratch.Parent->SetLocalRotation(glm::quat{1.0f, 0.0f, 0.0f, 0.0f});
        scratch.Pivot->SetLocalRotation(start);
        // Four steps let the rounding settle. A fifth must then change neither the world nor the
        // local rotation, or this yaw is given up.
        for (int i = 0; i < 4; ++i) {
            step(*scratch.Pivot);
        }
        world = scratch.Pivot->Rotation();
        const glm::quat settled = scratch.Pivot->LocalRotation();
        step(*scratch.Pivot);
        if (!same(scratch.Pivot->Rotation(), world) || !same(scratch.Pivot->LocalRotation(), settled)) {
            continue;
        }
        for (int degrees = 1; degrees < 360 && !found; ++degrees) {
            parentTurn = Engine::Core::MathUtil::Euler(0.0f, static_cast<float>(degrees), 0.0f);
            scratch.Parent->SetLocalRotation(parentTurn);
            // Turning the pivot back by the parent's turn should restore the world rotation, but
            // rounding may shift the last bits. The check below therefore accepts just the turns
            // that reproduce it exactly.
            scratch.Pivot->SetLocalRotation(glm::inverse(parentTurn) * world);
            // Read back from the transform, so that the later comparison and the replay use what
            // is really stored.
            localTurn = scratch.Pivot->LocalRotation();
            if (same(scratch.Pivot->Rotation(), world)) {
                step(*scratch.Pivot);
                found = !same(scratch.Pivot->LocalRotation(), localTurn);
            }
        }
    }
    // Without a suitable pair the frames below would pass without testing anything, so the test
    // stops here.
    ASSERT_TRUE(found) << "no start and parent turn found that leave the world rotation and make the goal a change";

    const Pair turned = makePair("Turned");
    const Pair reference = makePair("Reference");
    turned.Pivot->SetLocalRotation(start);
    reference.Pivot->SetLocalRotation(start);
    // This entity has no transform or angle limit of its own. The look component with its pivot is
    // all the turning needs.
    const auto turner = _world->NewEntity();
    auto& look = Add<DirectionLookComponent>(turner);
    look.RotationPivot.Reset(turned.Pivot);
    look.Axis = RotateAxis::X;
    look.RotationSpeed = 1e6f;
    look.LookDirection = direction;
    for (int frame = 0; frame < 10; ++frame) {
        // Six frames have passed, more than the four steps that settled the scratch pair. The
        // asserts on both sides of the swap confirm that the world rotation is the expected one
        // and that the swap left it unchanged.
        if (frame == 6) {
            ASSERT_TRUE(same(turned.Pivot->Rotation(), world));
            for (const Pair& pair : {turned, reference}) {
                pair.Parent->SetLocalRotation(parentTurn);
                pair.Pivot->SetLocalRotation(localTurn);
            }
            ASSERT_TRUE(same(turned.Pivot->Rotation(), world));
        }
        Frame(0.1);
        step(*reference.Pivot);
        EXPECT_TRUE(same(turned.Pivot->LocalRotation(), reference.Pivot->LocalRotation())) << "frame " << frame;
    }
}

// A speed of 0 keeps the pivot facing +Z while the target lies along +X, so the angle stays at 90.
// Lowering the limit to 89.9 then has to take away the marker given in the first frame.
TEST_F(TurningTest, AnAngleEqualToTheLimitPasses)
{
    const auto turner = Turner(0.0f, 90.0f);
    const auto target = Unit({10, 0, 0}, "Target");
    Add<TargetComponent>(turner).Target = Pack(target);
    Frame(0.1);
    EXPECT_TRUE(Has<AngleRestrictionPassed>(turner));
    Get<AngleRestrictionComponent>(turner).AngleToShoot = 89.9f;
    Frame(0.1);
    EXPECT_FALSE(Has<AngleRestrictionPassed>(turner));
}

} // namespace
