#include "engine/physics/PhysicsWorld.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Engine::Physics;
using Engine::Core::MathUtil::Euler;

namespace {

Pose At(const glm::vec3& position) { return Pose{position, glm::quat{1, 0, 0, 0}, glm::vec3{1.0f}}; }

ColliderDesc Sphere(const glm::vec3& position, float radius, bool trigger = false, int layer = 0)
{
    ColliderDesc desc;
    desc.Geometry = Shape::Sphere(radius);
    desc.Placement = At(position);
    desc.IsTrigger = trigger;
    desc.Layer = layer;
    return desc;
}

ColliderDesc Box(const glm::vec3& position, const glm::vec3& size, bool trigger = false, int layer = 0)
{
    ColliderDesc desc;
    desc.Geometry = Shape::Box(size);
    desc.Placement = At(position);
    desc.IsTrigger = trigger;
    desc.Layer = layer;
    return desc;
}

struct Recorder {
    std::vector<TriggerEvent> Events;
    void Attach(PhysicsWorld& world)
    {
        world.SetTriggerListener([this](const TriggerEvent& e) { Events.push_back(e); });
    }
    int Count(bool entered) const
    {
        int n = 0;
        for (const auto& e : Events) {
            n += e.Entered == entered ? 1 : 0;
        }
        return n;
    }
};

// The same trigger events in the same order: what two worlds run side by side must agree on.
::testing::AssertionResult SameTriggerEvents(const PhysicsWorld& a, const PhysicsWorld& b)
{
    const auto& left = a.TriggerEvents();
    const auto& right = b.TriggerEvents();
    if (left.size() != right.size()) {
        return ::testing::AssertionFailure() << left.size() << " trigger events against " << right.size();
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (!(left[i].Trigger == right[i].Trigger && left[i].Other == right[i].Other &&
              left[i].Entered == right[i].Entered)) {
            return ::testing::AssertionFailure() << "trigger event " << i << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PhysicsWorldTest, KinematicBodyCrossingTriggerEntersAndExitsExactlyOnce)
{
    PhysicsWorld world;
    Recorder recorder;
    recorder.Attach(world);
    const ColliderId zone = world.AddCollider(Box({0, 0, 0}, {2, 2, 2}, true));
    const ColliderId probe = world.AddCollider(Sphere({-5, 0, 0}, 0.5f));
    const BodyId body = world.AddBody(BodyDesc{BodyType::Kinematic, {-5, 0, 0}});
    world.Attach(probe, body);

    std::vector<int> enterSteps;
    std::vector<int> exitSteps;
    for (int step = 0; step < 20; ++step) {
        const glm::vec3 target{-5.0f + 0.5f * static_cast<float>(step + 1), 0.0f, 0.0f};
        world.MovePosition(body, target);
        // The move waits for the step.
        EXPECT_FLOAT_EQ(world.GetPosition(body).x, -5.0f + 0.5f * static_cast<float>(step));
        recorder.Events.clear();
        world.Step(0.02f);
        EXPECT_FLOAT_EQ(world.GetPosition(body).x, target.x);
        for (const auto& e : recorder.Events) {
            EXPECT_EQ(e.Trigger, zone);
            EXPECT_EQ(e.Other, probe);
            (e.Entered ? enterSteps : exitSteps).push_back(step);
        }
    }
    // Touching from x = -1.5 (step 6) through x = 1.5 (step 12).
    EXPECT_EQ(enterSteps, std::vector<int>{6});
    EXPECT_EQ(exitSteps, std::vector<int>{13});
}

TEST(PhysicsWorldTest, TriggersFireWithoutBodiesAndBetweenTwoTriggers)
{
    PhysicsWorld world;
    Recorder recorder;
    recorder.Attach(world);
    const ColliderId a = world.AddCollider(Sphere({0, 0, 0}, 1.0f, true));
    const ColliderId b = world.AddCollider(Sphere({5, 0, 0}, 1.0f, true));
    world.Step(0.02f);
    EXPECT_TRUE(recorder.Events.empty());
    world.SetPose(b, At({1.5f, 0, 0}));
    world.Step(0.02f);
    ASSERT_EQ(recorder.Events.size(), 1u);
    EXPECT_TRUE(recorder.Events[0].Entered);
    EXPECT_TRUE(world.AreTouching(a, b));
    world.Step(0.02f);
    EXPECT_EQ(recorder.Events.size(), 1u);
}

TEST(PhysicsWorldTest, LayerMatrixAndRunTimeSwitch)
{
    PhysicsWorld world;
    Recorder recorder;
    recorder.Attach(world);
    world.IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 8));
    world.AddCollider(Sphere({0, 0, 0}, 1.0f, true, 8));
    world.AddCollider(Sphere({0.5f, 0, 0}, 1.0f, false, 9));
    world.Step(0.02f);
    EXPECT_TRUE(recorder.Events.empty());
    world.IgnoreLayerCollision(8, 9, false);
    world.Step(0.02f);
    EXPECT_EQ(recorder.Count(true), 1);
    world.IgnoreLayerCollision(9, 8, true);
    world.Step(0.02f);
    EXPECT_EQ(recorder.Count(false), 1);
}

TEST(PhysicsWorldTest, DisablingOrRemovingATouchingColliderEndsThePair)
{
    PhysicsWorld world;
    Recorder recorder;
    recorder.Attach(world);
    const ColliderId zone = world.AddCollider(Sphere({0, 0, 0}, 2.0f, true));
    const ColliderId a = world.AddCollider(Sphere({1, 0, 0}, 0.5f));
    const ColliderId b = world.AddCollider(Sphere({-1, 0, 0}, 0.5f));
    world.Step(0.02f);
    EXPECT_EQ(recorder.Count(true), 2);

    recorder.Events.clear();
    world.SetEnabled(a, false);
    world.RemoveCollider(b);
    world.Step(0.02f);
    ASSERT_EQ(recorder.Count(false), 2);
    EXPECT_FALSE(world.IsAlive(recorder.Events[1].Other));
    // A new collider in the freed slot is a different collider: it enters, nothing exits for it.
    recorder.Events.clear();
    const ColliderId c = world.AddCollider(Sphere({0, 1, 0}, 0.5f));
    EXPECT_EQ(c.Index, b.Index);
    EXPECT_NE(c, b);
    world.Step(0.02f);
    ASSERT_EQ(recorder.Events.size(), 1u);
    EXPECT_TRUE(recorder.Events[0].Entered);
    EXPECT_EQ(recorder.Events[0].Trigger, zone);
    EXPECT_EQ(recorder.Events[0].Other, c);
}

TEST(PhysicsWorldTest, RaycastFirstHitAndAllHitsSortedByDistance)
{
    PhysicsWorld world;
    const ColliderId far = world.AddCollider(Box({8, 0, 0}, {1, 1, 1}));
    const ColliderId near = world.AddCollider(Sphere({2, 0, 0}, 0.5f));
    const ColliderId middle = world.AddCollider(Box({5, 0, 0}, {1, 1, 1}, true));
    const ColliderId ignored = world.AddCollider(Sphere({3.5f, 0, 0}, 0.5f, false, PhysicsWorld::IgnoreRaycastLayer));

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {2, 0, 0}, hit));
    EXPECT_EQ(hit.Collider, near);
    EXPECT_NEAR(hit.Distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hit.Point.x, 1.5f, 1e-5f);
    EXPECT_NEAR(hit.Normal.x, -1.0f, 1e-5f);

    std::vector<RaycastHit> hits;
    ASSERT_EQ(world.RaycastAll({0, 0, 0}, {1, 0, 0}, hits), 3u);
    EXPECT_EQ(hits[0].Collider, near);
    EXPECT_EQ(hits[1].Collider, middle);
    EXPECT_EQ(hits[2].Collider, far);
    EXPECT_NEAR(hits[2].Distance, 7.5f, 1e-5f);

    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {1, 0, 0}, hits, 100.0f, PhysicsWorld::DefaultRaycastLayers,
                               QueryTriggers::Ignore),
              2u);
    world.QueriesHitTriggers = false;
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {1, 0, 0}, hits), 2u);
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {1, 0, 0}, hits, 6.0f, PhysicsWorld::AllLayers, QueryTriggers::Collide), 3u);
    EXPECT_EQ(hits[1].Collider, ignored);
    EXPECT_EQ(world.RaycastAll({0, 0, 0}, {1, 0, 0}, hits, 1.0f), 0u);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, hit));
    // From inside a sphere the sphere itself is not hit.
    ASSERT_TRUE(world.Raycast({2, 0, 0}, {1, 0, 0}, hit, 100.0f, 1u, QueryTriggers::Collide));
    EXPECT_EQ(hit.Collider, middle);
}

TEST(PhysicsWorldTest, LinecastStopsAtItsEnd)
{
    PhysicsWorld world;
    const ColliderId wall = world.AddCollider(Box({5, 0, 0}, {1, 4, 4}));
    RaycastHit hit;
    EXPECT_FALSE(world.Linecast({0, 0, 0}, {4.4f, 0, 0}, hit));
    ASSERT_TRUE(world.Linecast({0, 0, 0}, {4.6f, 0, 0}, hit));
    EXPECT_EQ(hit.Collider, wall);
    EXPECT_NEAR(hit.Point.x, 4.5f, 1e-5f);
}

TEST(PhysicsWorldTest, ShapesMeetAsTheirGeometrySays)
{
    PhysicsWorld world;
    ColliderDesc capsule;
    capsule.Geometry = Shape::Capsule(0.5f, 4.0f, 1);
    const ColliderId standing = world.AddCollider(capsule);
    ColliderDesc tilted = Box({3, 0, 0}, {1, 1, 1});
    tilted.Placement.Rotation = Euler(0, 45, 0);
    const ColliderId diamond = world.AddCollider(tilted);
    std::vector<ColliderId> found;

    // The capsule reaches y = 2 at its top cap, only 0.5 around its axis.
    EXPECT_EQ(world.OverlapSphere({0, 2.3f, 0}, 0.31f, found), 1u);
    EXPECT_EQ(world.OverlapSphere({0.9f, 0, 0}, 0.3f, found), 0u);
    // A box turned 45 degrees reaches sqrt(0.5) along X.
    EXPECT_EQ(world.OverlapSphere({3.0f + 0.707f + 0.1f, 0, 0}, 0.15f, found), 1u);
    EXPECT_EQ(world.OverlapSphere({3.6f, 0, 0.6f}, 0.1f, found), 0u);
    // Oriented box queries: a thin box along X misses the capsule, turned 90 degrees it covers both.
    EXPECT_EQ(world.OverlapBox({1.5f, 0, 1.2f}, {2, 0.1f, 0.1f}, glm::quat{1, 0, 0, 0}, found), 0u);
    EXPECT_EQ(world.OverlapBox({1.5f, 0, 0}, {2, 0.1f, 0.1f}, glm::quat{1, 0, 0, 0}, found), 2u);
    EXPECT_EQ(world.OverlapBox({1.5f, 0, 1.2f}, {0.1f, 0.1f, 2.0f}, Euler(0, 90, 0), found), 0u);
    EXPECT_EQ(world.OverlapBox({1.5f, 0, 0}, {0.1f, 0.1f, 2.0f}, Euler(0, 90, 0), found), 2u);
    EXPECT_EQ(found[0], standing);
    EXPECT_EQ(found[1], diamond);

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.Point.y, 2.0f, 1e-4f);
    ASSERT_TRUE(world.Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.Point.x, -0.5f, 1e-4f);
    ASSERT_TRUE(world.Raycast({3, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.Collider, diamond);
    EXPECT_NEAR(hit.Point.z, -0.7071f, 1e-3f);
}

TEST(PhysicsWorldTest, VelocityBodyIsStoppedBySolidsAndPassesTriggersAndIgnoredLayers)
{
    PhysicsWorld world;
    Recorder recorder;
    recorder.Attach(world);
    world.AddCollider(Box({6, 0, 0}, {1, 4, 4}));                  // wall, near face at x = 5.5
    world.AddCollider(Box({3, 0, 0}, {1, 4, 4}, true));            // a trigger on the way
    world.AddCollider(Box({2, 0, 0}, {0.2f, 4, 4}, false, 9));     // a wall on a layer it ignores
    world.IgnoreLayerCollision(0, 9);
    const ColliderId ball = world.AddCollider(Sphere({0, 0, 0}, 0.5f));
    const BodyId body = world.AddBody(BodyDesc{BodyType::Velocity, {0, 0, 0}, glm::quat{1, 0, 0, 0}, {20, 0, 0}});
    world.Attach(ball, body);

    for (int i = 0; i < 50; ++i) {
        world.Step(0.02f);
    }
    EXPECT_NEAR(world.GetPosition(body).x, 5.0f, 1e-3f);
    EXPECT_NEAR(world.GetVelocity(body).x, 0.0f, 1e-4f);
    EXPECT_EQ(recorder.Count(true), 1);
    EXPECT_EQ(recorder.Count(false), 1);

    // Sliding: a velocity along the wall keeps its tangential part.
    world.SetVelocity(body, {5, 0, 5});
    world.Step(0.02f);
    EXPECT_NEAR(world.GetPosition(body).x, 5.0f, 1e-3f);
    EXPECT_NEAR(world.GetPosition(body).z, 0.1f, 1e-3f);
}

// The grid must answer exactly as the brute-force scan does.
TEST(PhysicsWorldTest, GridAgreesWithBruteForce)
{
    Engine::Core::Random random(7);
    PhysicsWorld world;
    world.SetCellSize(2.0f);
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 p{random.Range(-40.0f, 40.0f), random.Range(-2.0f, 2.0f), random.Range(-40.0f, 40.0f)};
        ColliderDesc desc;
        const int kind = random.Below(3);
        desc.Geometry = kind == 0   ? Shape::Sphere(random.Range(0.2f, 1.5f))
                        : kind == 1 ? Shape::Box({random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f), random.Range(0.2f, 3.0f)})
                                    : Shape::Capsule(random.Range(0.2f, 0.8f), random.Range(1.0f, 4.0f), random.Below(3));
        desc.Placement = Pose{p, Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0.0f), glm::vec3{1.0f}};
        desc.IsTrigger = random.Below(4) == 0;
        desc.Layer = random.Below(3);
        world.AddCollider(desc);
    }
    world.AddCollider(Box({0, -3, 0}, {200, 1, 200}));  // ground, too large for the cells

    std::vector<RaycastHit> gridHits;
    std::vector<RaycastHit> bruteHits;
    std::vector<ColliderId> gridFound;
    std::vector<ColliderId> bruteFound;
    for (int q = 0; q < 200; ++q) {
        const glm::vec3 origin{random.Range(-50.0f, 50.0f), random.Range(-1.0f, 3.0f), random.Range(-50.0f, 50.0f)};
        const glm::vec3 direction = glm::vec3{random.Range(-1.0f, 1.0f), random.Range(-0.3f, 0.1f), random.Range(-1.0f, 1.0f)};
        const float maxDistance = random.Range(5.0f, 120.0f);
        const glm::vec3 center{random.Range(-40.0f, 40.0f), 0.0f, random.Range(-40.0f, 40.0f)};
        const float radius = random.Range(0.5f, 6.0f);

        world.SetBroadphase(Broadphase::Grid);
        RaycastHit gridHit;
        const bool gridAny = world.Raycast(origin, direction, gridHit, maxDistance);
        world.RaycastAll(origin, direction, gridHits, maxDistance, 0b011u);
        world.OverlapSphere(center, radius, gridFound);
        world.SetBroadphase(Broadphase::BruteForce);
        RaycastHit bruteHit;
        const bool bruteAny = world.Raycast(origin, direction, bruteHit, maxDistance);
        world.RaycastAll(origin, direction, bruteHits, maxDistance, 0b011u);
        world.OverlapSphere(center, radius, bruteFound);

        ASSERT_EQ(gridAny, bruteAny) << "query " << q;
        if (gridAny) {
            EXPECT_EQ(gridHit.Collider, bruteHit.Collider) << "query " << q;
        }
        ASSERT_EQ(gridHits.size(), bruteHits.size()) << "query " << q;
        for (std::size_t i = 0; i < gridHits.size(); ++i) {
            EXPECT_EQ(gridHits[i].Collider, bruteHits[i].Collider);
            if (i > 0) {
                EXPECT_LE(gridHits[i - 1].Distance, gridHits[i].Distance);
            }
        }
        EXPECT_EQ(gridFound, bruteFound) << "query " << q;
    }
}

// The grid keeps static colliders between steps: one added, moved (near, to far cells and back) or
// removed between steps must reach the very next query and trigger pass.
TEST(PhysicsWorldTest, StaticColliderChangedBetweenStepsReachesQueriesAndTriggers)
{
    PhysicsWorld world;
    Recorder recorder;
    recorder.Attach(world);
    // Fillers, so that the grid has cells and neighbours around the zone.
    for (int i = 0; i < 50; ++i) {
        world.AddCollider(Sphere({static_cast<float>(i % 10) * 6.0f - 30.0f, 0, static_cast<float>(i / 10) * 6.0f + 10.0f}, 0.5f));
    }
    const ColliderId zone = world.AddCollider(Sphere({0, 0, 0}, 1.0f, true));
    world.Step(0.02f);
    ASSERT_TRUE(recorder.Events.empty());

    std::vector<ColliderId> found;
    ColliderId rock;
    const auto stepExpecting = [&](int entered, int exited) {
        recorder.Events.clear();
        world.Step(0.02f);
        EXPECT_EQ(recorder.Count(true), entered);
        EXPECT_EQ(recorder.Count(false), exited);
        for (const TriggerEvent& e : recorder.Events) {
            EXPECT_EQ(e.Trigger, zone);
            EXPECT_EQ(e.Other, rock);
        }
    };
    const auto foundAt = [&](const glm::vec3& center) {
        world.OverlapSphere(center, 0.5f, found);
        return std::find(found.begin(), found.end(), rock) != found.end();
    };

    rock = world.AddCollider(Box({0.5f, 0, 0}, {1, 1, 1}));
    EXPECT_TRUE(foundAt({0.5f, 0, 0}));
    stepExpecting(1, 0);

    struct Move {
        glm::vec3 To;
        bool Touches;
    };
    const Move moves[] = {
        {{0.9f, 0, 0}, true},         // within the same cells
        {{-0.9f, 0, 0}, true},        // still the same cells, clear of where it was
        {{7.0f, 0, 3.0f}, false},     // to other cells nearby
        {{-0.5f, 0, 0}, true},        // back
        {{9000.0f, 0, -9000.0f}, false},  // far from everything else
        {{0, 0.5f, 0}, true},         // and back again
    };
    bool touching = true;
    for (const Move& move : moves) {
        world.SetPose(rock, At(move.To));
        EXPECT_TRUE(foundAt(move.To)) << move.To.x;
        EXPECT_EQ(foundAt({0, 0, 0}), move.Touches) << move.To.x;
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(move.To + glm::vec3{0, 10, 0}, {0, -1, 0}, hit, PhysicsWorld::Infinity,
                                 PhysicsWorld::DefaultRaycastLayers, QueryTriggers::Ignore))
            << move.To.x;
        EXPECT_EQ(hit.Collider, rock);
        stepExpecting(move.Touches && !touching ? 1 : 0, !move.Touches && touching ? 1 : 0);
        touching = move.Touches;
    }

    world.RemoveCollider(rock);
    EXPECT_FALSE(foundAt({0, 0.5f, 0}));
    stepExpecting(0, 1);
    EXPECT_FALSE(world.AreTouching(zone, rock));
}

// Random adds, moves, removals and switches, each followed by queries: the grid, kept up to date item
// by item, must keep answering as the scan does.
TEST(PhysicsWorldTest, GridFollowsChangesAsBruteForceDoes)
{
    Engine::Core::Random random(11);
    PhysicsWorld world;
    std::vector<ColliderId> live;
    const auto randomPlace = [&] {
        // Mostly a battlefield, now and then far away so that the grid's region grows and shrinks.
        const float spread = random.Below(20) == 0 ? 5000.0f : 30.0f;
        return glm::vec3{random.Range(-spread, spread), random.Range(-1.0f, 2.0f), random.Range(-spread, spread)};
    };
    for (int i = 0; i < 200; ++i) {
        live.push_back(world.AddCollider(Sphere(randomPlace(), random.Range(0.2f, 2.0f), random.Below(4) == 0)));
    }
    std::vector<ColliderId> gridFound;
    std::vector<ColliderId> bruteFound;
    std::vector<RaycastHit> gridHits;
    std::vector<RaycastHit> bruteHits;
    for (int round = 0; round < 60; ++round) {
        for (int change = 0; change < 20; ++change) {
            const std::size_t pick = static_cast<std::size_t>(random.Below(static_cast<int>(live.size())));
            switch (random.Below(5)) {
            case 0:
                world.RemoveCollider(live[pick]);
                live[pick] = world.AddCollider(Box(randomPlace(), {1, 1, 1}, random.Below(3) == 0));
                break;
            case 1: world.SetEnabled(live[pick], !world.IsEnabled(live[pick])); break;
            case 2: world.SetShape(live[pick], Shape::Sphere(random.Range(0.2f, 9.0f))); break;
            default: world.SetPose(live[pick], At(randomPlace())); break;
            }
        }
        if (round % 10 == 9) {
            world.SetCellSize(round % 20 == 9 ? 2.5f : 4.0f);
        }
        for (int q = 0; q < 10; ++q) {
            const glm::vec3 center = randomPlace();
            const float radius = random.Range(0.5f, 8.0f);
            const glm::vec3 origin = randomPlace();
            const glm::vec3 direction{random.Range(-1.0f, 1.0f), random.Range(-0.2f, 0.2f), random.Range(-1.0f, 1.0f)};
            world.SetBroadphase(Broadphase::Grid);
            world.OverlapSphere(center, radius, gridFound);
            world.RaycastAll(origin, direction, gridHits, 200.0f);
            world.SetBroadphase(Broadphase::BruteForce);
            world.OverlapSphere(center, radius, bruteFound);
            world.RaycastAll(origin, direction, bruteHits, 200.0f);
            ASSERT_EQ(gridFound, bruteFound) << "round " << round << " query " << q;
            ASSERT_EQ(gridHits.size(), bruteHits.size()) << "round " << round << " query " << q;
            for (std::size_t i = 0; i < gridHits.size(); ++i) {
                EXPECT_EQ(gridHits[i].Collider, bruteHits[i].Collider);
            }
        }
        world.SetBroadphase(round % 2 == 0 ? Broadphase::Grid : Broadphase::BruteForce);
    }
}

// Pairs between static triggers and static colliders, and the static colliders near a moving body, are
// kept from step to step. Two worlds, one on the grid and one on the scan, take the same random changes
// (moves, removals, layer and trigger switches, the layer matrix, colliders put on bodies and taken off
// them); every step must report the same events, leave the bodies at the same places and answer the
// same queries.
TEST(PhysicsWorldTest, KeptStaticTriggerPairsFollowEveryChange)
{
    Engine::Core::Random random(23);
    PhysicsWorld grid;
    PhysicsWorld scan;
    scan.SetBroadphase(Broadphase::BruteForce);
    PhysicsWorld* const worlds[] = {&grid, &scan};
    std::vector<ColliderId> colliders;
    std::vector<BodyId> bodies;
    const auto place = [&] { return glm::vec3{random.Range(-12.0f, 12.0f), 0.0f, random.Range(-12.0f, 12.0f)}; };
    for (int i = 0; i < 120; ++i) {
        const ColliderDesc desc = Sphere(place(), random.Range(0.5f, 2.5f), i % 3 == 0, i % 2);
        ColliderId id;
        for (PhysicsWorld* world : worlds) {
            id = world->AddCollider(desc);  // both worlds hand out the same handles
        }
        colliders.push_back(id);
    }
    const auto bodyDesc = [&](int i) {
        BodyDesc desc;
        desc.Type = i % 2 == 0 ? BodyType::Kinematic : BodyType::Velocity;
        desc.Position = place();
        desc.Velocity = glm::vec3{random.Range(-4.0f, 4.0f), 0.0f, random.Range(-4.0f, 4.0f)};
        return desc;
    };
    for (int i = 0; i < 8; ++i) {
        const BodyDesc desc = bodyDesc(i);
        BodyId id;
        for (PhysicsWorld* world : worlds) {
            id = world->AddBody(desc);
        }
        bodies.push_back(id);
    }
    for (int round = 0; round < 300; ++round) {
        const int changes = random.Below(3);
        for (int change = 0; change < changes; ++change) {
            ColliderId& c = colliders[static_cast<std::size_t>(random.Below(static_cast<int>(colliders.size())))];
            const BodyId b = bodies[static_cast<std::size_t>(random.Below(static_cast<int>(bodies.size())))];
            const int what = random.Below(10);
            const glm::vec3 to = place();
            const int layer = random.Below(3);
            const bool on = random.Below(2) == 0;
            const float size = random.Range(0.5f, 3.0f);
            const ColliderId old = c;
            for (PhysicsWorld* world : worlds) {
                switch (what) {
                case 0: world->SetPose(c, At(to)); break;
                case 1: world->SetLayer(c, layer); break;
                case 2: world->SetTrigger(c, on); break;
                case 3: world->SetEnabled(c, on); break;
                case 4: world->IgnoreLayerCollision(layer, 1, on); break;
                case 5: world->Attach(c, b); break;
                case 6: world->Detach(c); break;
                case 7: world->SetShape(c, Shape::Box(glm::vec3{size})); break;
                case 8:
                    world->RemoveCollider(old);
                    c = world->AddCollider(Sphere(to, size, on, layer));
                    break;
                default: world->MovePosition(b, to); break;
                }
            }
        }
        if (round % 50 == 49) {
            // A body removed: its colliders stay where they are, static from now on.
            const std::size_t pick = static_cast<std::size_t>(random.Below(static_cast<int>(bodies.size())));
            const BodyDesc desc = bodyDesc(round);
            BodyId fresh;
            for (PhysicsWorld* world : worlds) {
                world->RemoveBody(bodies[pick]);
                fresh = world->AddBody(desc);
            }
            bodies[pick] = fresh;
        }
        for (PhysicsWorld* world : worlds) {
            world->Step(0.02f);
        }
        ASSERT_TRUE(SameTriggerEvents(grid, scan)) << "round " << round;
        for (const BodyId body : bodies) {
            ASSERT_EQ(grid.GetPosition(body), scan.GetPosition(body)) << "round " << round;
        }
        // Queries see the static and the moving colliders alike.
        const glm::vec3 center = place();
        const glm::vec3 origin = place();
        const glm::vec3 direction{random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)};
        std::vector<ColliderId> found[2];
        std::vector<RaycastHit> hits[2];
        RaycastHit first[2];
        bool any[2];
        for (int w = 0; w < 2; ++w) {
            worlds[w]->OverlapSphere(center, 3.0f, found[w]);
            worlds[w]->RaycastAll(origin, direction, hits[w], 30.0f);
            any[w] = worlds[w]->Raycast(origin, direction, first[w], 30.0f);
        }
        ASSERT_EQ(found[0], found[1]) << "round " << round;
        ASSERT_EQ(hits[0].size(), hits[1].size()) << "round " << round;
        for (std::size_t i = 0; i < hits[0].size(); ++i) {
            EXPECT_EQ(hits[0][i].Collider, hits[1][i].Collider) << "round " << round;
        }
        ASSERT_EQ(any[0], any[1]) << "round " << round;
        if (any[0]) {
            EXPECT_EQ(first[0].Collider, first[1].Collider) << "round " << round;
        }
    }
}


// A crowd of moving colliders packed into a few cells makes the moving grid work at half the cell size,
// and spread out again it goes back: the trigger changes, the bodies' moves and the queries are those of
// the scan at every step, across both switches.
TEST(PhysicsWorldTest, CrowdedMovingCellsAreHalvedWithoutChangingAnyResult)
{
    Engine::Core::Random random(31);
    PhysicsWorld grid;
    PhysicsWorld scan;
    scan.SetBroadphase(Broadphase::BruteForce);
    PhysicsWorld* const worlds[] = {&grid, &scan};
    const auto around = [&](float spread) {
        return glm::vec3{random.Range(-spread, spread), random.Range(0.0f, 1.0f), random.Range(-spread, spread)};
    };
    for (PhysicsWorld* world : worlds) {
        world->AddCollider(Box({0, 0, 6}, {30, 2, 1}));  // a wall the velocity bodies run into
    }
    std::vector<BodyId> bodies;
    for (int i = 0; i < 240; ++i) {
        BodyDesc desc;
        desc.Type = i % 4 == 0 ? BodyType::Velocity : BodyType::Kinematic;
        desc.Position = around(2.5f);
        desc.Velocity = glm::vec3{random.Range(-2.0f, 2.0f), 0.0f, random.Range(-2.0f, 2.0f)};
        const ColliderDesc collider = Sphere(desc.Position, random.Range(0.2f, 0.5f), i % 5 == 0, i % 3);
        BodyId id;
        for (PhysicsWorld* world : worlds) {
            id = world->AddBody(desc);
            world->Attach(world->AddCollider(collider), id);
        }
        bodies.push_back(id);
    }
    bool halved = false;
    bool restored = false;
    for (int round = 0; round < 120; ++round) {
        // Packed for the first rounds, then scattered over a wide field.
        const float spread = round < 40 ? 2.5f : 60.0f;
        for (const BodyId body : bodies) {
            const glm::vec3 to = around(spread);
            for (PhysicsWorld* world : worlds) {
                if (world->GetBodyType(body) == BodyType::Kinematic) {
                    world->MovePosition(body, to);
                }
            }
        }
        for (PhysicsWorld* world : worlds) {
            world->Step(0.02f);
        }
        halved = halved || grid.MovingCellSize() < 4.0f;
        restored = restored || (halved && grid.MovingCellSize() == 4.0f);
        ASSERT_TRUE(SameTriggerEvents(grid, scan)) << "round " << round;
        for (const BodyId body : bodies) {
            ASSERT_EQ(grid.GetPosition(body), scan.GetPosition(body)) << "round " << round;
        }
        const glm::vec3 center = around(spread);
        const glm::vec3 origin = around(spread);
        const glm::vec3 direction{random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)};
        std::vector<ColliderId> found[2];
        std::vector<RaycastHit> hits[2];
        for (int w = 0; w < 2; ++w) {
            worlds[w]->OverlapSphere(center, 1.5f, found[w]);
            worlds[w]->RaycastAll(origin, direction, hits[w], 20.0f);
        }
        ASSERT_EQ(found[0], found[1]) << "round " << round;
        ASSERT_EQ(hits[0].size(), hits[1].size()) << "round " << round;
        for (std::size_t i = 0; i < hits[0].size(); ++i) {
            EXPECT_EQ(hits[0][i].Collider, hits[1][i].Collider) << "round " << round;
        }
    }
    EXPECT_TRUE(halved);
    EXPECT_TRUE(restored);
}

// Rays skip the moving colliders' cells when none of them is on a layer the ray sees: a moving collider
// that changes layer, comes or goes (its handle's slot reused at once on another layer) or stops moving is
// seen by the very next ray exactly when its layer is in the mask.
TEST(PhysicsWorldTest, RaysSeeMovingCollidersAsTheirLayersChange)
{
    PhysicsWorld world;
    world.AddCollider(Box({0, 0, 20}, {4, 4, 1}, false, 1));  // a static wall behind everything
    const BodyId body = world.AddBody(BodyDesc{});
    ColliderId unit = world.AddCollider(Sphere({0, 0, 5}, 0.5f, false, 3));
    world.Attach(unit, body, At({0, 0, 5}));
    constexpr std::uint32_t sight = (1u << 1) | (1u << 4);
    const auto firstHit = [&] {
        RaycastHit hit;
        std::vector<RaycastHit> all;
        const bool any = world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 50.0f, sight);
        world.RaycastAll({0, 0, 0}, {0, 0, 1}, all, 50.0f, sight);
        EXPECT_TRUE(any && !all.empty() && all.front().Collider == hit.Collider);
        return std::pair{world.GetLayer(hit.Collider), all.size()};
    };
    world.Step(0.02f);
    EXPECT_EQ(firstHit(), (std::pair{1, std::size_t{1}}));
    world.SetLayer(unit, 4);
    EXPECT_EQ(firstHit(), (std::pair{4, std::size_t{2}}));
    world.SetLayer(unit, 3);
    EXPECT_EQ(firstHit(), (std::pair{1, std::size_t{1}}));

    // Removed, and its slot taken at once by a moving collider on a seen layer.
    world.RemoveCollider(unit);
    unit = world.AddCollider(Sphere({0, 0, 5}, 0.5f, false, 4));
    world.Attach(unit, body, At({0, 0, 5}));
    EXPECT_EQ(firstHit(), (std::pair{4, std::size_t{2}}));
    world.RemoveCollider(unit);
    unit = world.AddCollider(Sphere({0, 0, 5}, 0.5f, false, 3));
    world.Attach(unit, body, At({0, 0, 5}));
    EXPECT_EQ(firstHit(), (std::pair{1, std::size_t{1}}));

    // Static from now on (its body gone), then moving again on a seen layer.
    world.RemoveBody(body);
    world.SetLayer(unit, 4);
    EXPECT_EQ(firstHit(), (std::pair{4, std::size_t{2}}));
    const BodyId again = world.AddBody(BodyDesc{});
    world.Attach(unit, again, At({0, 0, 5}));
    EXPECT_EQ(firstHit(), (std::pair{4, std::size_t{2}}));
    world.SetLayer(unit, 3);
    EXPECT_EQ(firstHit(), (std::pair{1, std::size_t{1}}));
}

// Moving triggers are kept apart from the moving solid colliders. A still body's collider switched
// between the two kinds is met as its flag says at the very next step and query: as a solid, it stops a
// velocity body and is seen by rays that ignore triggers; as a trigger, it is passed through, pairs with
// a moving trigger on a layer it touches (and only while it touches that layer), and rays that ignore
// triggers see through it.
TEST(PhysicsWorldTest, MovingColliderSwitchedBetweenTriggerAndSolidIsMetAsItsFlagSays)
{
    PhysicsWorld world;
    world.IgnoreLayerCollision(5, 5);
    world.IgnoreLayerCollision(5, 6);
    const BodyId post = world.AddBody(BodyDesc{BodyType::Kinematic, {3, 0, 0}});
    const ColliderId gate = world.AddCollider(Box({3, 0, 0}, {0.5f, 4, 4}, true, 5));
    world.Attach(gate, post);
    const BodyId carrier = world.AddBody(BodyDesc{BodyType::Kinematic, {3, 0, 1}});
    const ColliderId sensor = world.AddCollider(Sphere({3, 0, 1}, 0.5f, true, 6));
    world.Attach(sensor, carrier);
    const auto seenByRay = [&](QueryTriggers triggers) {
        RaycastHit hit;
        return world.Raycast({0, 1.5f, 0}, {1, 0, 0}, hit, 10.0f, PhysicsWorld::AllLayers, triggers) &&
               hit.Collider == gate;
    };
    const auto run = [&](BodyId body) {
        for (int i = 0; i < 30; ++i) {
            world.Step(0.02f);
        }
        return world.GetPosition(body).x;
    };

    BodyId ball = world.AddBody(BodyDesc{BodyType::Velocity, {0, 0, 0}, glm::quat{1, 0, 0, 0}, {20, 0, 0}});
    world.Attach(world.AddCollider(Sphere({0, 0, 0}, 0.25f)), ball);
    world.Step(0.02f);
    EXPECT_FALSE(world.AreTouching(sensor, gate));  // layer 5 touches neither 5 nor 6
    EXPECT_FALSE(seenByRay(QueryTriggers::Ignore));
    EXPECT_TRUE(seenByRay(QueryTriggers::Collide));
    world.SetLayer(sensor, 7);
    world.Step(0.02f);
    EXPECT_TRUE(world.AreTouching(gate, sensor));
    world.SetLayer(sensor, 6);
    world.Step(0.02f);
    EXPECT_FALSE(world.AreTouching(gate, sensor));

    world.SetTrigger(gate, false);
    EXPECT_TRUE(seenByRay(QueryTriggers::Ignore));
    world.SetLayer(sensor, 7);
    world.Step(0.02f);
    EXPECT_TRUE(world.AreTouching(sensor, gate));
    world.SetVelocity(ball, {20, 0, 0});
    EXPECT_NEAR(run(ball), 2.5f, 1e-3f);  // stopped at the gate's near face

    world.SetTrigger(gate, true);
    EXPECT_FALSE(seenByRay(QueryTriggers::Ignore));
    world.SetVelocity(ball, {20, 0, 0});
    EXPECT_GT(run(ball), 5.0f);  // through it
    EXPECT_TRUE(world.AreTouching(gate, sensor));
}

// The scene moves every logic-driven body each step, most of them to where they stand. Such a move must
// change nothing: two worlds take the same random changes (colliders placed by hand, shapes changed, put
// on bodies and taken off, bodies moved, turned, pushed out of a wall), and one of them also has every
// body moved to its own position before each step; both must give the same events and the same world
// shapes at every step, each carried collider where its body is.
TEST(PhysicsWorldTest, MovingABodyToWhereItStandsChangesNothing)
{
    Engine::Core::Random random(41);
    PhysicsWorld still;
    PhysicsWorld moved;
    PhysicsWorld* const worlds[] = {&still, &moved};
    const auto place = [&] { return glm::vec3{random.Range(-6.0f, 6.0f), 0.0f, random.Range(-6.0f, 6.0f)}; };
    std::vector<ColliderId> colliders;
    std::vector<BodyId> bodies;
    // Which body carries each collider (-1: none) and where on it.
    std::vector<int> carrier;
    std::vector<glm::vec3> local;
    for (PhysicsWorld* world : worlds) {
        world->AddCollider(Box({0, 0, 0}, {12, 2, 0.5f}));  // a wall across the middle
    }
    for (int i = 0; i < 12; ++i) {
        BodyDesc desc;
        desc.Type = i % 3 == 0 ? BodyType::Velocity : BodyType::Kinematic;
        desc.Position = place();
        desc.Velocity = glm::vec3{0.0f, 0.0f, random.Range(-6.0f, 6.0f)};
        const ColliderDesc collider = Sphere(desc.Position, random.Range(0.3f, 1.0f), i % 4 == 0);
        for (PhysicsWorld* world : worlds) {
            bodies.resize(static_cast<std::size_t>(i) + 1);
            colliders.resize(static_cast<std::size_t>(i) + 1);
            bodies.back() = world->AddBody(desc);
            colliders.back() = world->AddCollider(collider);
            world->Attach(colliders.back(), bodies.back(), At({0.0f, 0.0f, 0.2f}));
        }
        carrier.push_back(i);
        local.push_back({0.0f, 0.0f, 0.2f});
    }
    for (int round = 0; round < 200; ++round) {
        const std::size_t c = static_cast<std::size_t>(random.Below(static_cast<int>(colliders.size())));
        const std::size_t b = static_cast<std::size_t>(random.Below(static_cast<int>(bodies.size())));
        const int what = random.Below(8);
        const glm::vec3 to = place();
        const float size = random.Range(0.3f, 1.2f);
        const float angle = random.Range(0.0f, 360.0f);
        for (PhysicsWorld* world : worlds) {
            switch (what) {
            case 0: world->SetPose(colliders[c], At(to)); break;
            case 1: world->SetShape(colliders[c], Shape::Box(glm::vec3{size})); break;
            case 2:
                world->Detach(colliders[c]);
                carrier[c] = -1;
                break;
            case 3:
                world->Attach(colliders[c], bodies[b], At({size, 0.0f, 0.0f}));
                carrier[c] = static_cast<int>(b);
                local[c] = {size, 0.0f, 0.0f};
                break;
            case 4: world->MoveRotation(bodies[b], Euler(0.0f, angle, 0.0f)); break;
            case 5: world->SetVelocity(bodies[b], glm::vec3{0.0f, 0.0f, size * 8.0f - 5.0f}); break;
            default: world->MovePosition(bodies[b], to); break;
            }
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // A body given a move this round keeps it.
            if (i != b || (what != 4 && what < 6)) {
                moved.MovePosition(bodies[i], moved.GetPosition(bodies[i]));
                if (round % 2 == 0) {
                    moved.MoveRotation(bodies[i], moved.GetRotation(bodies[i]));
                }
            }
        }
        for (PhysicsWorld* world : worlds) {
            world->Step(0.02f);
        }
        ASSERT_TRUE(SameTriggerEvents(still, moved)) << "round " << round;
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            const WorldShape& a = still.GetWorldShape(colliders[i]);
            const WorldShape& e = moved.GetWorldShape(colliders[i]);
            ASSERT_TRUE(a.Center == e.Center && a.Rotation == e.Rotation && a.Bounds.Min == e.Bounds.Min &&
                        a.Bounds.Max == e.Bounds.Max)
                << "round " << round;
            // A carried collider is where its body is (one placed by hand is put back by the step).
            if (carrier[i] >= 0) {
                const BodyId body = bodies[static_cast<std::size_t>(carrier[i])];
                const glm::vec3 expected = still.GetPosition(body) + still.GetRotation(body) * local[i];
                ASSERT_LT(glm::length(a.Center - expected), 1e-4f) << "round " << round;
            }
        }
        for (const BodyId body : bodies) {
            ASSERT_EQ(still.GetPosition(body), moved.GetPosition(body)) << "round " << round;
        }
    }
}

// A step searches again only for the pairs of what changed since the last one: most moving triggers stand
// still while solids walk through them, and a still trigger or solid that is reshaped, turned off and on,
// given another layer or flag, or removed (its slot taken at once) must end and begin its pairs in the very
// step the scan does, as must a static collider moved under them.
TEST(PhysicsWorldTest, StillTriggersMeetWhatMovesAsTheScanDoes)
{
    Engine::Core::Random random(47);
    PhysicsWorld grid;
    PhysicsWorld scan;
    scan.SetBroadphase(Broadphase::BruteForce);
    PhysicsWorld* const worlds[] = {&grid, &scan};
    const auto place = [&] { return glm::vec3{random.Range(-10.0f, 10.0f), 0.0f, random.Range(-10.0f, 10.0f)}; };
    ColliderId ground;
    for (PhysicsWorld* world : worlds) {
        ground = world->AddCollider(Box({0, 0, 0}, {6, 1, 6}, false, 1));
        world->IgnoreLayerCollision(0, 0);  // the triggers on layer 0 do not meet each other
    }
    std::vector<BodyId> bodies;
    std::vector<ColliderId> colliders;
    for (int i = 0; i < 90; ++i) {
        BodyDesc desc;
        desc.Position = place();
        const bool trigger = i % 3 != 0;
        const ColliderDesc collider = Sphere(desc.Position, random.Range(0.4f, 1.5f), trigger, trigger ? 0 : 1 + i % 2);
        BodyId body;
        ColliderId id;
        for (PhysicsWorld* world : worlds) {
            body = world->AddBody(desc);
            id = world->AddCollider(collider);
            world->Attach(id, body);
        }
        bodies.push_back(body);
        colliders.push_back(id);
    }
    for (int round = 0; round < 400; ++round) {
        // A few bodies move each step, the solids more often than the triggers.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (random.Below(i % 3 == 0 ? 3 : 12) == 0) {
                const glm::vec3 to = place();
                for (PhysicsWorld* world : worlds) {
                    world->MovePosition(bodies[i], to);
                }
            }
        }
        if (random.Below(3) == 0) {
            const std::size_t pick = static_cast<std::size_t>(random.Below(static_cast<int>(colliders.size())));
            const int what = random.Below(7);
            const float size = random.Range(0.4f, 2.0f);
            const int layer = random.Below(3);
            const glm::vec3 to = place();
            ColliderId fresh;
            for (PhysicsWorld* world : worlds) {
                ColliderId& c = colliders[pick];
                switch (what) {
                case 0: world->SetShape(c, Shape::Sphere(size)); break;
                case 1: world->SetLayer(c, layer); break;
                case 2: world->SetTrigger(c, !world->IsTrigger(c)); break;
                case 3: world->SetEnabled(c, !world->IsEnabled(c)); break;
                case 4: world->SetPose(ground, At(to * 0.5f)); break;
                case 5: world->SetPose(c, At(to)); break;
                default:
                    world->RemoveCollider(c);
                    fresh = world->AddCollider(Sphere(to, size, layer == 0, layer));
                    world->Attach(fresh, bodies[pick]);
                    break;
                }
            }
            if (what == 6) {
                colliders[pick] = fresh;
            }
        }
        for (PhysicsWorld* world : worlds) {
            world->Step(0.02f);
        }
        ASSERT_TRUE(SameTriggerEvents(grid, scan)) << "round " << round;
        for (std::size_t i = 0; i < colliders.size(); i += 7) {
            for (std::size_t j = 1; j < colliders.size(); j += 5) {
                ASSERT_EQ(grid.AreTouching(colliders[i], colliders[j]), scan.AreTouching(colliders[i], colliders[j]))
                    << "round " << round;
            }
        }
    }
}
