/*
 * Puts colliders, rigidbodies and a trigger log on scene objects and checks what the physics side
 * gives back: transforms written after a step, trigger callbacks, and raycast and overlap answers.
 * The usual course is to change a component or transform, run a step, then read the result; where
 * a change must count without a step, the test queries straight away. Scene and physics are shared
 * global state, so the fixture resets both around each test. Expected positions are worked out by
 * hand from speed times step length and from the shapes' sizes.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine::Physics;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

namespace {

// Being a component as well as a handler lets it sit on an object and be called from there. It
// notes the name of the object holding the other collider, so a collider on a child is logged
// under the child's name, not the root's.
class TriggerLog : public Engine::Scene::Component, public ITriggerHandler {
public:
    std::vector<std::string> Lines;
    void OnTriggerEnter(Collider& other) override { Lines.push_back("enter " + other.GetGameObject().Name()); }
    void OnTriggerExit(Collider& other) override { Lines.push_back("exit " + other.GetGameObject().Name()); }
};

class PhysicsComponentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting here as well as in TearDown means a test does not depend on what ran earlier
        // in the same process.
        SceneManager::Reset();
        Physics::Reset();
    }
    void TearDown() override
    {
        SceneManager::Reset();
        Physics::Reset();
    }
};

} // namespace

TEST_F(PhysicsComponentsTest, TriggerCallbacksReachBothSidesOnceAcrossFixedSteps)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());

    GameObject& zone = GameObject::Create("Zone");
    auto& box = zone.AddComponent<BoxCollider>();
    // Size is the full edge length, so the zone spans -1 to 1 on each axis. With the hitbox radius
    // of 0.5, the two touch from about x = -1.5 to x = 1.5.
    box.Size = {2, 2, 2};
    box.SetTrigger(true);
    auto& zoneLog = zone.AddComponent<TriggerLog>();

    // The enemy's collider is on a child; the body and the log are on the root.
    GameObject& enemy = GameObject::Create("Enemy");
    enemy.GetTransform().SetPosition({-5, 0, 0});
    auto& body = enemy.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    auto& enemyLog = enemy.AddComponent<TriggerLog>();
    GameObject& hitbox = GameObject::Create("Hitbox", &enemy.GetTransform());
    hitbox.AddComponent<SphereCollider>().Radius = 0.5f;

    float x = -5.0f;
    // 120 frames of 0.1 take the target from -5 to 7, right through the zone and out. The last
    // check asks only for more than 5, which leaves room for moves that no fixed step has taken up
    // yet.
    for (int frame = 0; frame < 120; ++frame) {
        x += 0.1f;
        body.MovePosition({x, 0, 0});
        app.Step();
    }
    // The zone sees the child that holds the collider, while the enemy's log on the root is called
    // for that child's contact. Exactly one line each way also rules out repeats while the two
    // stay in touch.
    EXPECT_EQ(zoneLog.Lines, (std::vector<std::string>{"enter Hitbox", "exit Hitbox"}));
    EXPECT_EQ(enemyLog.Lines, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    // The kinematic body wrote its transform after its last step.
    EXPECT_NEAR(enemy.GetTransform().Position().x, body.Position().x, 1e-5f);
    EXPECT_GT(body.Position().x, 5.0f);
}

TEST_F(PhysicsComponentsTest, VelocityBodyStopsAtWallsAndTransformsTeleportIt)
{
    GameObject& wall = GameObject::Create("Wall");
    wall.GetTransform().SetPosition({5, 0, 0});
    // The near face is at 5 - 0.5 = 4.5, so a capsule of radius 0.5 must stop with its centre at
    // 4.0.
    wall.AddComponent<BoxCollider>().Size = {1, 4, 4};
    GameObject& hero = GameObject::Create("Hero");
    hero.AddComponent<CapsuleCollider>().Radius = 0.5f;
    auto& body = hero.AddComponent<Rigidbody>();
    body.SetVelocity({10, 0, 0});
    // Unblocked, 50 steps of 0.02 s at speed 10 would cover 10 units, well past the wall.
    for (int i = 0; i < 50; ++i) {
        Physics::Step(0.02f);
    }
    EXPECT_NEAR(hero.GetTransform().Position().x, 4.0f, 1e-3f);

    // A transform written by hand must win over the body's old pose. The next step starts from z =
    // 20 and adds 1 * 0.02, giving 20.02; x back at 0 shows that nothing of the place at the wall
    // is left.
    hero.GetTransform().SetPosition({0, 0, 20});
    body.SetVelocity({0, 0, 1});
    Physics::Step(0.02f);
    EXPECT_NEAR(hero.GetTransform().Position().z, 20.02f, 1e-4f);
    EXPECT_NEAR(hero.GetTransform().Position().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, BodiesThatComeAndGoBetweenStepsLeaveTheOthersMoving)
{
    // The movers have no colliders, so only their velocity decides where they end up.
    std::vector<GameObject*> movers;
    for (int i = 0; i < 5; ++i) {
        GameObject& mover = GameObject::Create("Mover" + std::to_string(i));
        mover.GetTransform().SetPosition({0, 0, 10.0f * static_cast<float>(i)});
        mover.AddComponent<Rigidbody>().SetVelocity({1, 0, 0});
        movers.push_back(&mover);
    }
    // Index 2 must not be asked for once that object is destroyed, because its pointer stays in
    // the list and dangles.
    const auto x = [&](int i) { return movers[static_cast<std::size_t>(i)]->GetTransform().Position().x; };
    Physics::Step(0.5f);
    // One switched off, one destroyed at once, and a new body that may take the destroyed one's slot.
    movers[1]->SetActive(false);
    GameObject::DestroyImmediate(movers[2]);
    GameObject& late = GameObject::Create("Late");
    late.AddComponent<Rigidbody>().SetVelocity({0, 2, 0});
    Physics::Step(0.5f);
    // Two steps of 0.5 s at speed 1 give 1.0, while the mover switched off after the first stays
    // at 0.5. The late body has had one step at speed 2, hence y = 1.0.
    EXPECT_NEAR(x(0), 1.0f, 1e-4f);
    EXPECT_NEAR(x(1), 0.5f, 1e-4f) << "switched off: left where it was";
    EXPECT_NEAR(x(3), 1.0f, 1e-4f);
    EXPECT_NEAR(x(4), 1.0f, 1e-4f);
    EXPECT_NEAR(late.GetTransform().Position().y, 1.0f, 1e-4f);

    // Switched on again, it moves on with the others; switching off twice is harmless.
    movers[3]->SetActive(false);
    // Off and on again with no step between must cost no movement and keep the velocity.
    movers[3]->SetActive(true);
    movers[1]->SetActive(true);
    Physics::Step(0.5f);
    // This mover missed one step, so it is 0.5 behind the others, but it goes on with the velocity
    // it had before it was switched off.
    EXPECT_NEAR(x(1), 1.0f, 1e-4f);
    EXPECT_NEAR(x(3), 1.5f, 1e-4f);
    EXPECT_NEAR(x(4), 1.5f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, QueriesAnswerComponentsAndFollowTheirLifetimes)
{
    GameObject& near = GameObject::Create("Near");
    near.GetTransform().SetPosition({0, 0, 3});
    near.SetLayer(8);
    near.AddComponent<SphereCollider>();
    GameObject& far = GameObject::Create("Far");
    far.GetTransform().SetPosition({0, 0, 6});
    far.AddComponent<BoxCollider>();

    std::vector<ColliderHit> hits;
    // No step runs anywhere in this test: creating, switching and destroying objects must show in
    // the very next query. The hits are expected nearest first.
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 2u);
    EXPECT_EQ(&hits[0].Hit->GetGameObject(), &near);
    EXPECT_EQ(&hits[1].Hit->GetGameObject(), &far);
    ColliderHit hit;
    // The mask clears bit 8, the layer of the near sphere, so the ray passes it and meets the far
    // box at 6 - 0.5 = 5.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ~(1u << 8)));
    EXPECT_EQ(&hit.Hit->GetGameObject(), &far);
    EXPECT_NEAR(hit.Distance, 5.5f, 1e-4f);

    near.SetActive(false);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 1u);
    near.SetActive(true);
    GameObject::DestroyImmediate(&far);
    ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 1u);
    EXPECT_EQ(&hits[0].Hit->GetGameObject(), &near);
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1.0f, found), 1u);
}

TEST_F(PhysicsComponentsTest, DeactivatingAnObjectInsideATriggerSendsTheExit)
{
    GameObject& zone = GameObject::Create("Zone");
    auto& sphere = zone.AddComponent<SphereCollider>();
    sphere.Radius = 3.0f;
    sphere.SetTrigger(true);
    auto& log = zone.AddComponent<TriggerLog>();
    GameObject& drop = GameObject::Create("Drop");
    drop.AddComponent<SphereCollider>();
    Physics::Step(0.02f);
    // The object is only inactive, not destroyed, so its name can still be read when the exit is
    // delivered.
    drop.SetActive(false);
    Physics::Step(0.02f);
    // A further step checks that the exit is not sent a second time.
    Physics::Step(0.02f);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"enter Drop", "exit Drop"}));
}

TEST_F(PhysicsComponentsTest, ComponentsOfAnEarlierWorldLeaveANewOneAlone)
{
    GameObject& old = GameObject::Create("Old");
    old.AddComponent<SphereCollider>();
    auto& oldBody = old.AddComponent<Rigidbody>();
    // The old components outlive the world they registered with and keep running against the new
    // one.
    Physics::Reset();
    GameObject& fresh = GameObject::Create("Fresh");
    fresh.AddComponent<BoxCollider>();
    EXPECT_EQ(Physics::World().ColliderCount(), 1u);
    EXPECT_EQ(oldBody.Id(), BodyId{});
    // With no body behind it any more, this call must do nothing, and destroying the old object
    // must not take the fresh collider out of the new world.
    oldBody.SetVelocity({1, 0, 0});
    GameObject::DestroyImmediate(&old);
    EXPECT_EQ(Physics::World().ColliderCount(), 1u);
    std::vector<Collider*> found;
    ASSERT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, found), 1u);
    EXPECT_EQ(&found[0]->GetGameObject(), &fresh);
}

TEST_F(PhysicsComponentsTest, CollidersFollowTheirBodiesAsBodiesAndParentsComeAndGo)
{
    GameObject& carrier = GameObject::Create("Carrier");
    auto& carrierBody = carrier.AddComponent<Rigidbody>();
    carrierBody.SetKinematic(true);
    GameObject& unit = GameObject::Create("Unit", &carrier.GetTransform());
    auto& collider = unit.AddComponent<SphereCollider>();
    auto& ownBody = unit.AddComponent<Rigidbody>();
    ownBody.SetKinematic(true);
    // Steps before asking, since the world's record of which body carries a collider is checked as
    // of a step, while AttachedRigidbody is also expected to be right in between.
    const auto carriedBy = [&] {
        Physics::Step(0.02f);
        return Physics::World().GetBody(collider.Id());
    };
    EXPECT_EQ(collider.AttachedRigidbody(), &ownBody);
    EXPECT_EQ(carriedBy(), ownBody.Id());

    // On its way out the own body is passed over at once, and once it is gone the parent's carries the collider.
    GameObject::Destroy(&ownBody);
    EXPECT_EQ(collider.AttachedRigidbody(), &carrierBody);
    EXPECT_EQ(carriedBy(), carrierBody.Id());
    // Destroy is carried out at the end of the frame, so the checks run once while the body is on
    // its way out and once after it is gone.
    SceneManager::RunEndOfFrame();
    EXPECT_EQ(collider.AttachedRigidbody(), &carrierBody);
    EXPECT_EQ(carriedBy(), carrierBody.Id());

    // Moved out from under the carrier: nothing carries it; a body added on its own object does.
    unit.GetTransform().SetParent(nullptr);
    EXPECT_EQ(collider.AttachedRigidbody(), nullptr);
    EXPECT_EQ(carriedBy(), BodyId{});
    auto& second = unit.AddComponent<Rigidbody>();
    EXPECT_EQ(collider.AttachedRigidbody(), &second);
    EXPECT_EQ(carriedBy(), second.Id());

    // Moved under another carrier, its own body still comes first.
    unit.GetTransform().SetParent(&carrier.GetTransform());
    EXPECT_EQ(carriedBy(), second.Id());
    GameObject::Destroy(&second);
    SceneManager::RunEndOfFrame();
    EXPECT_EQ(carriedBy(), carrierBody.Id());
}

TEST_F(PhysicsComponentsTest, ShapeAndTriggerChangesTakeEffectAtTheNextStep)
{
    GameObject& zone = GameObject::Create("Zone");
    auto& sphere = zone.AddComponent<SphereCollider>();
    auto& log = zone.AddComponent<TriggerLog>();
    GameObject& crate = GameObject::Create("Crate");
    crate.GetTransform().SetPosition({2, 0, 0});
    crate.AddComponent<BoxCollider>();
    std::vector<Collider*> found;

    Physics::Step(0.02f);
    // The probe covers x from 1.1 to 1.3, between the default sphere and the crate, whose near
    // face is at 1.5.
    EXPECT_EQ(Physics::OverlapSphere({1.2f, 0, 0}, 0.1f, found), 0u);
    // At 1.6 the sphere covers the probe and also overlaps the crate, but two solids send no
    // trigger events, so the log stays empty.
    sphere.Radius = 1.6f;
    Physics::Step(0.02f);
    EXPECT_EQ(Physics::OverlapSphere({1.2f, 0, 0}, 0.1f, found), 1u);
    EXPECT_TRUE(log.Lines.empty());

    // The overlap already exists, so turning the flag on must by itself bring the enter, and
    // turning it off the exit, with nothing moving.
    sphere.SetTrigger(true);
    Physics::Step(0.02f);
    sphere.SetTrigger(false);
    Physics::Step(0.02f);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"enter Crate", "exit Crate"}));
}

TEST_F(PhysicsComponentsTest, ABodyBelowAMovingBodyKeepsItsOwnPoseAfterEachStep)
{
    // The carrier's body is listed first: writing its transform moves the rider's transform with it, and
    // the rider's body (which nothing moved) must put it back where the body is.
    GameObject& carrier = GameObject::Create("Carrier");
    carrier.AddComponent<Rigidbody>().SetVelocity({10, 0, 0});
    GameObject& rider = GameObject::Create("Rider", &carrier.GetTransform());
    rider.GetTransform().SetPosition({0, 0, 3});
    auto& riderBody = rider.AddComponent<Rigidbody>();
    riderBody.SetKinematic(true);
    // A still body after the carrier: its transform is not touched by the carrier's write.
    GameObject& bystander = GameObject::Create("Bystander");
    bystander.GetTransform().SetPosition({0, 0, -3});
    bystander.AddComponent<Rigidbody>().SetKinematic(true);

    for (int step = 1; step <= 3; ++step) {
        Physics::Step(0.02f);
        // Speed 10 over 0.02 s is 0.2 a step; a rider dragged along by its parent's transform
        // would show the same 0.2 instead of 0.
        EXPECT_NEAR(carrier.GetTransform().Position().x, 0.2f * static_cast<float>(step), 1e-5f);
        EXPECT_NEAR(rider.GetTransform().Position().x, 0.0f, 1e-5f) << "step " << step;
        EXPECT_NEAR(rider.GetTransform().Position().z, 3.0f, 1e-5f);
        EXPECT_NEAR(riderBody.Position().x, 0.0f, 1e-5f);
        EXPECT_NEAR(bystander.GetTransform().Position().z, -3.0f, 1e-5f);
    }
    // Moved by hand, the rider's body follows its transform.
    rider.GetTransform().SetPosition({1, 0, 3});
    // The carrier moves another 0.2 in this step too, yet the rider must end at 1.0, not 1.2.
    Physics::Step(0.02f);
    EXPECT_NEAR(riderBody.Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rider.GetTransform().Position().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsComponentsTest, ALayerChangeOfACarriedColliderTakesEffectAtTheNextStep)
{
    // The collider rides its own body, the common case the step hurries through.
    GameObject& runner = GameObject::Create("Runner");
    runner.GetTransform().SetPosition({0, 0, 3});
    auto& collider = runner.AddComponent<SphereCollider>();
    runner.AddComponent<Rigidbody>().SetKinematic(true);
    Physics::Step(0.02f);
    // Makes sure the collider really is carried; otherwise the checks below would not cover that
    // case.
    ASSERT_NE(Physics::World().GetBody(collider.Id()), BodyId{});
    // Every layer but 8, so the runner is seen on layer 0 and missed on layer 8.
    const std::uint32_t notEight = ~(1u << 8);
    ColliderHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f, notEight));

    runner.SetLayer(8);
    Physics::Step(0.02f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f, notEight));
    EXPECT_EQ(Physics::World().GetLayer(collider.Id()), 8);
    runner.SetLayer(0);
    Physics::Step(0.02f);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f, notEight));
}

TEST_F(PhysicsComponentsTest, AShapeChangeOfACarriedColliderTakesEffectAtTheNextStep)
{
    // Steps that change nothing leave a carried collider's record unread; a changed radius or centre
    // must still reach it, and a collider put back in the scene starts over with its new handle.
    GameObject& runner = GameObject::Create("Runner");
    auto& sphere = runner.AddComponent<SphereCollider>();
    runner.AddComponent<Rigidbody>().SetKinematic(true);
    std::vector<Collider*> found;
    // The first step takes up the change; the second, in which nothing changed, must not lose it.
    const auto foundAt = [&](const glm::vec3& at) {
        Physics::Step(0.02f);
        Physics::Step(0.02f);
        return Physics::OverlapSphere(at, 0.1f, found) == 1;
    };
    ASSERT_TRUE(foundAt({0.3f, 0, 0}));
    ASSERT_NE(Physics::World().GetBody(sphere.Id()), BodyId{});
    EXPECT_FALSE(foundAt({1.2f, 0, 0}));
    // The probe's near edge is at 1.1, out of reach of the default radius but inside 1.5.
    sphere.Radius = 1.5f;
    EXPECT_TRUE(foundAt({1.2f, 0, 0}));
    // The sphere now spans x from -4.5 to -1.5, so the old spot is empty and -4.2 is covered.
    sphere.Center = {-3, 0, 0};
    EXPECT_FALSE(foundAt({1.2f, 0, 0}));
    EXPECT_TRUE(foundAt({-4.2f, 0, 0}));
    // The centre is changed while the collider is out of the scene, so the new value has to be
    // read when it comes back.
    sphere.SetEnabled(false);
    sphere.Center = {0, 0, 0};
    sphere.SetEnabled(true);
    EXPECT_TRUE(foundAt({1.2f, 0, 0}));
}
