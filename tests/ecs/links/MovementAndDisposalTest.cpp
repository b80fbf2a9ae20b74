/*
 * Runs the toolkit's movement, view syncing, disposal and pool release systems in small worlds and
 * checks what each frame leaves behind. A shared base fixture owns the application, the world and
 * an empty system group; each derived fixture adds its systems in a chosen order, and that order
 * decides in which frame a result shows. Tests build entities with the helpers, advance the global
 * clock and the group together through Frame, then read the components back. The last test uses
 * the base fixture without systems, as it checks only the link lookups.
 */
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/EntityDisposeSystem.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/PositionViewSyncSystem.h"
#include "ecs/links/SimpleMoveToPositionSystem.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/pools/SceneObjectPoolComponent.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/shared/PathLerpComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/PrevPositionComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/PauseComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Orv::Ecs;
using Engine::Core::Time;
using Engine::Ecs::PackedEntity;
using Engine::Ecs::SystemGroup;
using Engine::Ecs::World;
using Engine::Scene::GameObject;
using Engine::Scene::WeakRef;

// A world with a few toolkit systems, run frame by frame with a fixed 0.1 s step.
class ToolkitWorldTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // The clock is global state shared by all tests in the process, so it is reset on both sides
    // of a test; otherwise time advanced here would carry over to the next one.
    void TearDown() override
    {
        _group.Destroy();
        Time::Reset();
    }

    // The clock moves first, so the systems of this run already see the 0.1 s step. The
    // application itself is not stepped, so objects marked for destruction stay pending.
    void Frame()
    {
        Time::Advance(0.1);
        _group.Run();
    }

    // Adds just the three components a plain mover needs. Tests add the previous position, the
    // arc, the delay or the view themselves when the case calls for it.
    std::int32_t Mover(glm::vec3 from, glm::vec3 to, float speed)
    {
        const std::int32_t entity = _world->NewEntity();
        EcsExtensions::AddComponent<PositionComponent>(entity, _world).Position = from;
        EcsExtensions::AddComponent<SpeedComponent>(entity, _world).Speed = speed;
        EcsExtensions::AddComponent<DestinationPositionComponent>(entity, _world).Value = to;
        return entity;
    }

    glm::vec3 Pos(std::int32_t entity)
    {
        return EcsExtensions::GetComponent<PositionComponent>(entity, _world).Position;
    }
    bool Arrived(std::int32_t entity) { return EcsExtensions::Has<DestinationReachedComponent>(entity, _world); }

    EntityReference& View(const char* name)
    {
        return GameObject::Create(name).AddComponent<EntityReference>();
    }

    // Members are destroyed in reverse order: the group goes first, then the world it was built
    // on, and the application with its scene last. Keep this order when adding members.
    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    std::shared_ptr<World> _owner = World::Create();
    World* _world = _owner.get();
    SystemGroup _group{_owner};
};

// The tolerance absorbs the rounding of repeated 0.1 steps. Tests that need exact equality compare
// the floats directly.
void ExpectNear(glm::vec3 actual, glm::vec3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class MoverTest : public ToolkitWorldTest {
protected:
    // The move comes before the sync, so a view shows the position reached in the same frame. With
    // the two swapped, views would lag one frame behind and the view check after the first frame
    // of the next test would fail.
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        _group.Add<SimpleMoveToPositionSystem>();
        _group.Add<PositionViewSyncSystem>();
        _group.Init();
    }
};

// One step is 10 * 0.1 = 1 unit, so the mover stands at 1, 2 and then 2.5. In frame 3 it starts at
// 2, with 0.5 to go: the squared distance 0.25 is not yet within reach, so it steps, and the step
// is cut off at the destination instead of running on to 3. Frame 4 finds distance 0 and sets the
// mark.
TEST_F(MoverTest, MovesAtItsSpeedAndIsMarkedTheFrameAfterItComesWithinReach)
{
    const auto mover = Mover({0, 0, 0}, {0, 0, 2.5f}, 10.0f);
    EcsExtensions::AddComponent<PrevPositionComponent>(mover, _world);
    auto& view = View("Mover");
    LinkExtension::LinkEntityAndProvider(_world, mover, view);

    Frame();
    ExpectNear(Pos(mover), {0, 0, 1});
    ExpectNear(view.GetTransform().Position(), {0, 0, 1});
    Frame();
    // After two steps the mover is at 2, and the previous position holds where the second step
    // began.
    ExpectNear(EcsExtensions::GetComponent<PrevPositionComponent>(mover, _world).Value, {0, 0, 1});
    Frame();
    ExpectNear(Pos(mover), {0, 0, 2.5f});
    EXPECT_FALSE(Arrived(mover)) << "the reach test comes before the step";
    Frame();
    EXPECT_TRUE(Arrived(mover));
    EXPECT_FALSE(EcsExtensions::Has<DestinationPositionComponent>(mover, _world));

    // Arriving removed the destination, so it has to be added again rather than changed. The
    // reached mark is still there, and it alone keeps the mover in place.
    EcsExtensions::AddComponent<DestinationPositionComponent>(mover, _world).Value = {0, 0, 10};
    Frame();
    ExpectNear(Pos(mover), {0, 0, 2.5f});  // a marked mover stays whatever it is given
}

// The limit of 0.2 applies to the squared distance, so the real reach is about 0.447 units: 0.4 is
// inside and 0.5 is outside. The other two movers check that the direction does not matter and
// that an arrival does not disturb movers handled in the same frame.
TEST_F(MoverTest, ReachIsASquaredDistanceBelowPointTwo)
{
    const auto near = Mover({0, 0, 0}, {0.4f, 0, 0}, 1.0f);   // 0.16
    const auto far = Mover({0, 0, 0}, {0.5f, 0, 0}, 1.0f);    // 0.25
    const auto other = Mover({0, 0, 0}, {0, 0, -0.3f}, 1.0f); // 0.09
    const auto onTheWay = Mover({0, 0, 0}, {0, 0, 5}, 1.0f);
    Frame();
    EXPECT_TRUE(Arrived(near));
    ExpectNear(Pos(near), {0, 0, 0});  // marked without a step
    EXPECT_TRUE(Arrived(other)) << "two arrive in one frame";
    EXPECT_FALSE(Arrived(far));
    ExpectNear(Pos(far), {0.1f, 0, 0});
    ExpectNear(Pos(onTheWay), {0, 0, 0.1f});
}

// Two separate stops are checked: a DelayComponent holds back its own entity, while a
// PauseComponent on an unrelated entity holds back every mover. This group has no DelaySystem, so
// the 5 s are never counted down and the delayed mover stays put even after the pause ends.
TEST_F(MoverTest, PausedOrDelayedMoversStayWhileViewsAreStillSynced)
{
    const auto delayed = Mover({0, 0, 0}, {10, 0, 0}, 10.0f);
    EcsExtensions::AddComponent<DelayComponent>(delayed, _world).TimeLeft = 5.0f;
    const auto paused = Mover({0, 0, 0}, {10, 0, 0}, 10.0f);
    auto& view = View("Paused");
    LinkExtension::LinkEntityAndProvider(_world, paused, view);
    EcsExtensions::CreateEntityWith<PauseComponent>(_world);

    // Written by hand, since the paused mover would otherwise not change and the sync would have
    // nothing visible to copy.
    EcsExtensions::GetComponent<PositionComponent>(paused, _world).Position = {0, 3, 0};
    Frame();
    ExpectNear(Pos(paused), {0, 3, 0});
    ExpectNear(view.GetTransform().Position(), {0, 3, 0});  // the copy to the view does not pause

    // The pause lasts as long as an entity with the component exists, so deleting that entity is
    // what ends it.
    _world->DeleteEntity(_world->GetFilter<Engine::Ecs::Include<PauseComponent>>().First());
    Frame();
    ExpectNear(Pos(delayed), {0, 0, 0});
    // Only x is checked: the mover was lifted to height 3, so its way to the destination now also
    // leads downwards.
    EXPECT_GT(Pos(paused).x, 0.0f);
}

// The step brings x from 0 to 1. The curve runs from 0 to 16 over the range 0 to 1, so at 1/16 it
// gives 1, and this is added to the start height 2, which makes 3. The mover itself began at
// height 0, so the base comes from the component's StartPosition and not from the position.
TEST_F(MoverTest, ArcHeightFollowsTheRatioOfSquaredHorizontalDistances)
{
    const auto shot = Mover({0, 0, 0}, {4, 0, 0}, 10.0f);
    auto curve = std::make_shared<Engine::Anim::AnimationCurve>(Engine::Anim::AnimationCurve::Linear(0, 0, 1, 16));
    EcsExtensions::AddComponent<PathLerpComponent>(shot, _world) = PathLerpComponent{{0, 2, 0}, curve};
    Frame();
    // One unit of four: 1/16 of the squared way (a ratio of distances would give 1/4, a height of 4).
    ExpectNear(Pos(shot), {1, 3, 0});
}

TEST_F(MoverTest, EachStepIsTheFirstStepOfAFreshMoverWithTheSameValuesWhileAHeldShotRepeatsAndThenChanges)
{
    // A shot held in place (put back where it was before each frame, as a shot whose step and arc undo each
    // other comes back) sees the same values frame after frame; then each of its inputs changes in turn and
    // stays. Every frame must leave it where one step of a fresh mover with the values it had would, to the bit.
    struct Values {
        glm::vec3 Position;
        glm::vec3 Destination;
        float Speed;
        bool Arc;
        PathLerpComponent Path;
    };
    auto linear = [](float height) {
        return std::make_shared<Engine::Anim::AnimationCurve>(Engine::Anim::AnimationCurve::Linear(0, 0, 1, height));
    };
    const auto shot = Mover({0, 2, 0}, {4, -3, 1}, 10.0f);
    EcsExtensions::AddComponent<PrevPositionComponent>(shot, _world);
    const PathLerpComponent arc{{0, 2, 0}, linear(16.0f)};
    EcsExtensions::AddComponent<PathLerpComponent>(shot, _world) = arc;
    // Takes a copy of all the inputs of one step. The path is looked up with TryGet because frames
    // 14 and 15 run without the component; then Arc is false and Path stays empty.
    auto read = [&] {
        const auto* path = _world->GetStore<PathLerpComponent>().TryGet(shot);
        return Values{Pos(shot), EcsExtensions::GetComponent<DestinationPositionComponent>(shot, _world).Value,
                      EcsExtensions::GetComponent<SpeedComponent>(shot, _world).Speed, path != nullptr,
                      path != nullptr ? *path : PathLerpComponent{}};
    };
    // Serves as the reference: a new world and a new group that have never seen this mover, so
    // nothing remembered from earlier frames can influence the result. It does not advance the
    // clock but uses the step of the latest Frame, so it has to be called after Frame and before
    // the next one.
    auto freshStep = [](const Values& values) {
        std::shared_ptr<World> world = World::Create();
        SystemGroup group{world};
        group.Add<SimpleMoveToPositionSystem>();
        group.Init();
        const std::int32_t mover = world->NewEntity();
        EcsExtensions::AddComponent<PositionComponent>(mover, world.get()).Position = values.Position;
        EcsExtensions::AddComponent<SpeedComponent>(mover, world.get()).Speed = values.Speed;
        EcsExtensions::AddComponent<DestinationPositionComponent>(mover, world.get()).Value = values.Destination;
        if (values.Arc) {
            EcsExtensions::AddComponent<PathLerpComponent>(mover, world.get()) = values.Path;
        }
        group.Run();
        const glm::vec3 moved = EcsExtensions::GetComponent<PositionComponent>(mover, world.get()).Position;
        group.Destroy();
        return moved;
    };
    glm::vec3 held{0, 2, 0};
    // Frames 0 to 3 repeat the same values. From frame 4 on, one input changes at every even frame
    // and the odd frame after it repeats the new values, so each change is seen once fresh and
    // once repeated. The order is curve, arc start, destination, speed, position, arc removed, arc
    // back.
    for (int frame = 0; frame < 18; ++frame) {
        if (frame == 4) {
            // A new curve object behind the same component: a result kept from the old curve would
            // now give the wrong height.
            EcsExtensions::GetComponent<PathLerpComponent>(shot, _world).PathCurve = linear(8.0f);
        } else if (frame == 6) {
            EcsExtensions::GetComponent<PathLerpComponent>(shot, _world).StartPosition = {0, 1, 0};
        } else if (frame == 8) {
            EcsExtensions::GetComponent<DestinationPositionComponent>(shot, _world).Value = {4, -3, 2};
        } else if (frame == 10) {
            EcsExtensions::GetComponent<SpeedComponent>(shot, _world).Speed = 20.0f;
        } else if (frame == 12) {
            // Only the variable changes here; the assignment below the chain writes it to the
            // component, as it does in every frame.
            held = {0.5f, 1.0f, 0.5f};
        } else if (frame == 14) {
            _world->GetStore<PathLerpComponent>().Remove(shot);
        } else if (frame == 16) {
            EcsExtensions::AddComponent<PathLerpComponent>(shot, _world) = arc;
        }
        EcsExtensions::GetComponent<PositionComponent>(shot, _world).Position = held;
        // Has to be read before Frame, which overwrites the position with the result of the step.
        const Values before = read();
        Frame();
        const glm::vec3 want = freshStep(before);
        const glm::vec3 got = Pos(shot);
        // Compared with == on purpose, as a tolerance would hide a result that is only nearly the
        // same as a fresh computation.
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z) << "frame " << frame;
        EXPECT_EQ(EcsExtensions::GetComponent<PrevPositionComponent>(shot, _world).Value, held) << "frame " << frame;
    }
}

// The delays are counted before the disposal, so an entity whose timer ends in a frame is removed
// in that same frame. ReleaseTest uses the opposite order and sees its result one frame later.
class DisposeTest : public ToolkitWorldTest {
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        _group.Add<DelaySystem>();
        _group.Add<EntityDisposeSystem>();
        _group.Init();
    }

    // A null view gives an entity without a scene object. A delay of 0 leaves the request's
    // DelayEntity at its default, which means that there is nothing to wait for; otherwise the
    // timer lives on an entity of its own.
    std::int32_t Disposable(EntityReference* view, float delay)
    {
        const std::int32_t entity = _world->NewEntity();
        if (view != nullptr) {
            LinkExtension::LinkEntityAndProvider(_world, entity, *view);
        }
        auto& request = EcsExtensions::AddComponent<DisposeRequest>(entity, _world);
        if (delay > 0.0f) {
            request.DelayEntity = WorldExtension::CreateDelayEntity(_world, delay);
        }
        return entity;
    }
};

// With steps of 0.1 the 0.15 timer ends in frame 2 and the 0.35 timer in frame 4. The values lie
// halfway between steps so that rounding cannot shift the frame. The late entity is made first, so
// a system that stopped at the first unfinished timer would fail here.
TEST_F(DisposeTest, EachEntityGoesWithItsViewInTheFrameItsOwnTimerEnds)
{
    auto& lateView = View("Late");
    auto& earlyView = View("Early");
    const PackedEntity late = _world->Pack(Disposable(&lateView, 0.35f));
    const PackedEntity early = _world->Pack(Disposable(&earlyView, 0.15f));
    const PackedEntity atOnce = _world->Pack(Disposable(nullptr, 0.0f));

    Frame();
    EXPECT_FALSE(atOnce.IsAlive(_world)) << "no timer, no scene object: deleted at once";
    EXPECT_TRUE(early.IsAlive(_world));
    Frame();
    EXPECT_FALSE(early.IsAlive(_world)) << "not held back by the later timer before it";
    // Pending and not yet gone: the scene removes the object in an application step, and none runs
    // in this test, so the reference can still be read.
    EXPECT_TRUE(earlyView.GetGameObject().IsDestroyPending());
    EXPECT_TRUE(late.IsAlive(_world));
    Frame();
    EXPECT_TRUE(late.IsAlive(_world));
    Frame();
    EXPECT_FALSE(late.IsAlive(_world));
    EXPECT_TRUE(lateView.GetGameObject().IsDestroyPending());
}

// The request has no timer, so the AiBehaviourComponent is the only thing holding the entity back.
// The request is not used up while it waits: removing the component is enough for the next frame
// to delete the entity.
TEST_F(DisposeTest, AnEnemyWaitsUntilItsBehaviourIsGone)
{
    const std::int32_t enemy = Disposable(&View("Enemy"), 0.0f);
    EcsExtensions::AddComponent<AiBehaviourComponent>(enemy, _world);
    Frame();
    Frame();
    EXPECT_TRUE(_world->IsEntityAlive(enemy));
    EcsExtensions::RemoveComponent<AiBehaviourComponent>(enemy, _world);
    Frame();
    EXPECT_FALSE(_world->IsEntityAlive(enemy));
}

// With a log given, releases are written there instead of to Released, so a test can still read
// them after the pool has been destroyed. The log has to outlive the pool.
class RecordingPool final : public ISceneObjectPool {
public:
    RecordingPool() = default;
    explicit RecordingPool(std::vector<Engine::Scene::Component*>* log) : _log(log) {}
    void Release(Engine::Scene::Component* view) override { (_log != nullptr ? *_log : Released).push_back(view); }
    std::vector<Engine::Scene::Component*> Released;

private:
    std::vector<Engine::Scene::Component*>* _log = nullptr;
};

class ReleaseTest : public ToolkitWorldTest {
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        // The battle's order: the release system runs before the delays are counted.
        _group.Add<ReleaseToPoolSystem>();
        _group.Add<DelaySystem>();
        _group.Init();
    }
    RecordingPool _pool;
};

// The delay goes 0.25, 0.15, 0.05 and runs out in frame 3. By then the release system has already
// run and passed over the request, so the release comes in frame 4. The view goes back to the
// pool, and both the target and the request entity are deleted.
TEST_F(ReleaseTest, ADelayedRequestIsServedTheFrameAfterItsDelayEnds)
{
    auto& view = View("Projectile");
    const std::int32_t target = _world->NewEntity();
    LinkExtension::LinkEntityAndProvider(_world, target, view);
    WorldExtension::RegisterPool(_world, target, view, _pool);
    const std::int32_t request = _world->NewEntity();
    EcsExtensions::AddComponent<ReleaseToPoolRequest>(request, _world).Target = _world->Pack(target);
    EcsExtensions::AddComponent<DelayComponent>(request, _world).TimeLeft = 0.25f;
    const PackedEntity packedRequest = _world->Pack(request);

    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_TRUE(_pool.Released.empty()) << "frame " << frame;
    }
    EXPECT_FALSE(EcsExtensions::Has<DelayComponent>(request, _world)) << "the delay ended in frame 3";
    Frame();
    EXPECT_EQ(_pool.Released, std::vector<Engine::Scene::Component*>{&view});
    EXPECT_FALSE(_world->IsEntityAlive(target));
    EXPECT_FALSE(packedRequest.IsAlive(_world));
}

TEST_F(ReleaseTest, ARequestForADeadTargetIsDeletedWithoutARelease)
{
    const std::int32_t target = _world->NewEntity();
    WorldExtension::RegisterPool(_world, target, View("Gone"), _pool);
    // The packed handle is taken while the target is alive; afterwards it still names that entity
    // but no longer counts as alive.
    const PackedEntity packed = _world->Pack(target);
    _world->DeleteEntity(target);
    EcsExtensions::CreateEntityWith<ReleaseToPoolRequest>(_world).Target = packed;
    Frame();
    EXPECT_TRUE(_pool.Released.empty());
    EXPECT_EQ(_world->GetStore<ReleaseToPoolRequest>().Count(), 0);
}

// Pools go with their scene objects and may end before the entities they served.
TEST_F(ReleaseTest, APoolThatIsGoneTakesNothingBackAndTheTargetIsStillDeleted)
{
    std::vector<Engine::Scene::Component*> released;
    auto pool = std::make_unique<RecordingPool>(&released);
    auto& view = View("Projectile");
    const std::int32_t target = _world->NewEntity();
    WorldExtension::RegisterPool(_world, target, view, *pool);
    EXPECT_EQ(EcsExtensions::GetComponent<SceneObjectPoolComponent>(target, _world).Pool.Get(), pool.get());
    // The component's reference becomes null by itself when the pool is destroyed, without anyone
    // telling the entity. The release system relies on this to skip the call.
    pool.reset();
    EXPECT_EQ(EcsExtensions::GetComponent<SceneObjectPoolComponent>(target, _world).Pool.Get(), nullptr);

    EcsExtensions::CreateEntityWith<ReleaseToPoolRequest>(_world).Target = _world->Pack(target);
    Frame();
    EXPECT_TRUE(released.empty());
    EXPECT_FALSE(_world->IsEntityAlive(target));
}

TEST_F(ToolkitWorldTest, GetViewTreatsADestroyedViewOrDeadEntityAsNone)
{
    auto& view = View("Hero");
    const std::int32_t entity = _world->NewEntity();
    LinkExtension::LinkEntityAndProvider(_world, entity, view);
    const PackedEntity packed = _world->Pack(entity);
    EXPECT_EQ(view.Entity, packed);
    EXPECT_EQ(LinkExtension::GetView(_world, packed), &view);
    EXPECT_EQ(EcsExtensions::GetComponent<TransformComponent>(entity, _world).Transform.Get(), &view.GetTransform());

    auto& other = View("Other");
    LinkExtension::LinkEntityAndProvider(_world, entity, other);
    EXPECT_EQ(LinkExtension::GetViewEntityTransform(_world, packed), &other.GetTransform()) << "a relink overwrites";

    GameObject::Destroy(other.GetGameObject());
    _app.Step();
    // Starts on a live transform, so the null check below shows that a failed try clears the
    // output.
    Engine::Scene::Transform* transform = &view.GetTransform();
    EXPECT_EQ(LinkExtension::GetView(_world, packed), nullptr);
    EXPECT_FALSE(LinkExtension::TryGetViewEntityTransform(packed, _world, transform));
    EXPECT_EQ(transform, nullptr);

    // Linked to a live view again, so the null result that follows can only come from the dead
    // entity and not from the destroyed view.
    LinkExtension::LinkEntityAndProvider(_world, entity, view);
    _world->DeleteEntity(entity);
    EXPECT_EQ(LinkExtension::GetView(_world, packed), nullptr);
}

} // namespace
