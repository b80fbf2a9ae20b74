/*
 * Builds one object carrying physics, camera and effect components, copies it with Instantiate and
 * checks that the fields arrive in the copy, with a reference inside the hierarchy moved over to
 * it. A second part copies an inactive object whose animator names an unknown controller and
 * expects an error in the log on activation. Type registration comes first because copying depends
 * on the field lists, and the static scene and physics state is reset at both ends.
 */
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FeedbackPlayer.h"
#include "engine/anim/ParticleForceField.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/camera/CameraTypes.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/Instantiate.h"

#include <gtest/gtest.h>

using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

// Copies go through the components' field lists, as templates do.
TEST(EngineTypesTest, CopiesKeepTheFieldsOfPhysicsCameraAndEffects)
{
    SceneManager::Reset();
    Engine::Physics::Physics::Reset();
    Engine::Physics::RegisterPhysicsTypes();
    Engine::Camera::RegisterCameraTypes();
    Engine::Anim::RegisterAnimationTypes();

    GameObject& root = GameObject::Create("Tower");
    auto& sphere = root.AddComponent<Engine::Physics::SphereCollider>();
    sphere.Radius = 2.5f;
    sphere.SetTrigger(true);
    root.AddComponent<Engine::Physics::Rigidbody>().SetKinematic(true);
    GameObject& pivot = GameObject::Create("Pivot", &root.GetTransform());
    auto& vcam = root.AddComponent<Engine::Camera::VirtualCamera>();
    // Follow points at a child of the copied object, so carrying the pointer over unchanged would
    // leave the new camera tied to the original's pivot.
    vcam.Follow = &pivot.GetTransform();
    vcam.SetPriority(20);
    auto& particles = root.AddComponent<Engine::Anim::ParticleSystem>();
    particles.SetBursts({{0.0f, 7}});
    particles.StopAction = Engine::Anim::ParticleStopAction::Callback;
    auto& field = root.AddComponent<Engine::Anim::ParticleForceField>();
    field.SetGravity(Engine::Anim::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f), 2.0f);
    auto& feedback = root.AddComponent<Engine::Anim::FeedbackPlayer>();
    feedback.Items.push_back({Engine::Anim::FeedbackKind::Flash, 0.1f, 0.3f});

    GameObject& copy = Engine::Serialize::Instantiate(root);
    auto* copiedSphere = copy.GetComponent<Engine::Physics::SphereCollider>();
    ASSERT_NE(copiedSphere, nullptr);
    EXPECT_FLOAT_EQ(copiedSphere->Radius, 2.5f);
    EXPECT_TRUE(copiedSphere->IsTrigger());
    EXPECT_TRUE(copy.GetComponent<Engine::Physics::Rigidbody>()->IsKinematic());
    auto* copiedCamera = copy.GetComponent<Engine::Camera::VirtualCamera>();
    EXPECT_EQ(copiedCamera->Priority(), 20);
    // The reference inside the copy points at the copy's own child.
    EXPECT_EQ(copiedCamera->Follow.Get(), copy.GetTransform().Find("Pivot"));
    auto* copiedParticles = copy.GetComponent<Engine::Anim::ParticleSystem>();
    // Ends the test on a missing burst, since the index below needs at least one.
    ASSERT_EQ(copiedParticles->Bursts().size(), 1u);
    EXPECT_EQ(copiedParticles->Bursts()[0].Count, 7);
    EXPECT_EQ(copiedParticles->StopAction, Engine::Anim::ParticleStopAction::Callback);
    // The curve rises from 1 at time 0 to 3 at time 1, so its midpoint is 1 + 0.5 * 2 = 2.
    EXPECT_FLOAT_EQ(copy.GetComponent<Engine::Anim::ParticleForceField>()->GravityCurve.Evaluate(0.5f), 2.0f);
    EXPECT_EQ(copy.GetComponent<Engine::Anim::FeedbackPlayer>()->Items[0].Kind, Engine::Anim::FeedbackKind::Flash);

    // An animator naming a controller that does not exist says so when it wakes.
    Engine::Core::LogCapture log;
    GameObject& broken = GameObject::Create("Broken");
    auto& animator = broken.AddComponent<Engine::Anim::Animator>();
    EXPECT_EQ(animator.Controller(), nullptr);
    // The animator was added with no address. Switching its object off before naming the
    // controller lets the copy be made with the address already in place and wake on SetActive,
    // which is when the error has to appear.
    broken.SetActive(false);
    animator.ControllerAddress.Address = "Animations/DoesNotExist";
    GameObject& again = Engine::Serialize::Instantiate(broken);
    again.SetActive(true);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Animator on"));
    SceneManager::Reset();
    Engine::Physics::Physics::Reset();
}
