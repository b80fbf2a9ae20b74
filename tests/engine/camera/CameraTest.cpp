/*
 * Checks the projection maths on plain CameraLens values, then the parts that live in a scene: the
 * list of cameras, the brain that moves an output camera between virtual cameras, and the screen
 * fader. The scene is global state, so the fixture resets it before and after each test that uses
 * it. No real clock is involved: ManualUpdate and TweenManager::Update are handed their seconds,
 * which lets a blend or fade be stopped at an exact point.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ScreenFader.h"
#include "engine/camera/VirtualCamera.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

using namespace Engine::Camera;
using Engine::Core::MathUtil::Approximately;
using Engine::Core::MathUtil::Euler;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

TEST(CameraLensTest, ScreenAndWorldRoundTrips)
{
    for (bool orthographic : {false, true}) {
        CameraLens lens;
        lens.Position = {3.0f, 10.0f, -8.0f};
        lens.Rotation = Euler(40.0f, 25.0f, 0.0f);
        lens.Orthographic = orthographic;
        lens.FieldOfView = 50.0f;
        lens.OrthographicSize = 7.0f;
        lens.ScreenSize = {1280.0f, 720.0f};
        // The middle half of the screen's width: x from 320 to 960 of 1280 pixels.
        lens.Rect = {0.25f, 0.0f, 0.5f, 1.0f};
        for (const glm::vec3 world : {glm::vec3{0, 0, 0}, glm::vec3{5, 1, 4}, glm::vec3{-2, 3, 1}}) {
            const glm::vec3 screen = lens.WorldToScreenPoint(world);
            EXPECT_TRUE(Approximately(lens.ScreenToWorldPoint(screen), world, 1e-3f)) << orthographic;
            const glm::vec3 viewport = lens.WorldToViewportPoint(world);
            EXPECT_TRUE(Approximately(lens.ViewportToWorldPoint(viewport), world, 1e-3f));
            // The ray through the point's pixel passes through the point.
            const Ray ray = lens.ScreenPointToRay({screen.x, screen.y});
            const glm::vec3 toPoint = world - ray.Origin;
            // The foot of the perpendicular from the point to the ray. This form needs Direction
            // to have length 1.
            const glm::vec3 closest = ray.Origin + ray.Direction * glm::dot(toPoint, ray.Direction);
            EXPECT_TRUE(Approximately(closest, world, 1e-3f));
        }
        // The centre of the camera's rect looks straight ahead.
        const glm::vec3 ahead = lens.Position + lens.Rotation * glm::vec3{0, 0, 20};
        const glm::vec3 centre = lens.WorldToScreenPoint(ahead);
        // Screen points count pixels of the whole screen, not of the rect: 320 + 640 / 2 = 640.
        // Their z is the distance along the view direction, here 20.
        EXPECT_NEAR(centre.x, 640.0f, 1e-2f);
        EXPECT_NEAR(centre.y, 360.0f, 1e-2f);
        EXPECT_NEAR(centre.z, 20.0f, 1e-3f);
    }
}

TEST(CameraLensTest, PerspectiveEdgesFollowTheFieldOfView)
{
    CameraLens lens;
    lens.FieldOfView = 90.0f;
    lens.ScreenSize = {200.0f, 100.0f};
    // 45 degrees up at distance 10 is the top edge; the aspect widens the horizontal extent.
    EXPECT_NEAR(lens.WorldToViewportPoint({0, 10, 10}).y, 1.0f, 1e-4f);
    // The aspect is 200 / 100 = 2, so where the top edge is 10 up, the right edge is 20 across.
    EXPECT_NEAR(lens.WorldToViewportPoint({20, 0, 10}).x, 1.0f, 1e-4f);
    EXPECT_NEAR(lens.WorldToScreenPoint({-20, -10, 10}).x, 0.0f, 1e-3f);
    const Ray up = lens.ViewportPointToRay({0.5f, 1.0f});
    // The top edge of a 90-degree view rises 45 degrees, so up and forward are equal parts.
    EXPECT_TRUE(Approximately(up.Direction, glm::normalize(glm::vec3{0, 1, 1})));
}

class CameraSceneTest : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override { SceneManager::Reset(); }
};

TEST_F(CameraSceneTest, MainCameraAndTheCameraList)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject& minimap = GameObject::Create("Minimap");
    auto& mini = minimap.AddComponent<Camera>();
    GameObject& main = GameObject::Create("Main");
    main.SetTag("MainCamera");
    auto& camera = main.AddComponent<Camera>();
    // The minimap's camera was created first, so it is the tag that decides, not the order of
    // creation.
    EXPECT_EQ(Camera::Main(), &camera);
    EXPECT_EQ(Camera::AllCameras().size(), 2u);
    // Only the bit of layer 9 is set, so layer 0 is hidden from this camera.
    mini.CullingMask = 1u << 9;
    EXPECT_TRUE(mini.Sees(9));
    EXPECT_FALSE(mini.Sees(0));
    // Switching the object off takes its camera out of the list and out of Main, though the
    // component still exists.
    main.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

TEST_F(CameraSceneTest, BrainSwitchesToTheHighestPriorityAndBlends)
{
    GameObject& output = GameObject::Create("Output");
    auto& camera = output.AddComponent<Camera>();
    auto& brain = output.AddComponent<CameraBrain>();
    brain.DefaultBlend = 1.0f;

    GameObject& target = GameObject::Create("Hero");
    target.GetTransform().SetPosition({0, 0, 10});
    GameObject& a = GameObject::Create("A");
    auto& va = a.AddComponent<VirtualCamera>();
    va.Follow = &target.GetTransform();
    // Added to the hero's position: (0, 0, 10) + (0, 10, -10) puts A at (0, 10, 0).
    va.FollowOffset = {0, 10, -10};
    va.LookAt = &target.GetTransform();
    va.FieldOfView = 40.0f;
    GameObject& b = GameObject::Create("B");
    b.GetTransform().SetPosition({100, 0, 0});
    auto& vb = b.AddComponent<VirtualCamera>();
    vb.FieldOfView = 80.0f;

    // Equal priorities: the one enabled last is live; the first pick cuts.
    brain.ManualUpdate(0.1f);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &vb);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_TRUE(Approximately(output.GetTransform().Position(), glm::vec3{100, 0, 0}));

    va.SetPriority(11);
    // A zero step starts the blend without advancing it, so the output still stands at B while A
    // already counts as active.
    brain.ManualUpdate(0.0f);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &va);
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_TRUE(Approximately(output.GetTransform().Position(), glm::vec3{100, 0, 0}));
    brain.ManualUpdate(0.5f);
    // Half of the one-second blend: midway between (100, 0, 0) and (0, 10, 0), with the field of
    // view midway between 80 and 40.
    EXPECT_TRUE(Approximately(output.GetTransform().Position(), glm::vec3{50, 5, 0}));
    EXPECT_NEAR(camera.FieldOfView, 60.0f, 1e-3f);
    // The two halves add up to the full second, which ends the blend exactly on A's values.
    brain.ManualUpdate(0.5f);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_TRUE(Approximately(output.GetTransform().Position(), glm::vec3{0, 10, 0}));
    EXPECT_NEAR(camera.FieldOfView, 40.0f, 1e-4f);
    // Looking at the hero from above and behind.
    EXPECT_TRUE(Approximately(output.GetTransform().Forward(), glm::normalize(glm::vec3{0, -1, 1})));

    // Raising B to the same priority makes it the most recent of equals; a zero blend cuts.
    brain.DefaultBlend = 0.0f;
    vb.SetPriority(11);
    brain.ManualUpdate(0.1f);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &vb);
    EXPECT_TRUE(Approximately(output.GetTransform().Position(), glm::vec3{100, 0, 0}));
    // The live camera going away hands over to the next best.
    b.SetActive(false);
    brain.ManualUpdate(0.1f);
    // B still holds priority 11 and was the more recent, so only its being inactive lets A win.
    EXPECT_EQ(brain.ActiveVirtualCamera(), &va);
}

TEST_F(CameraSceneTest, FaderFadesThroughPausesAndSetsAtOnceWithoutDuration)
{
    // The fader is not handed this manager, yet its timed fades advance through it, so it has to
    // exist before they start.
    Engine::Tween::TweenManager tweens;
    GameObject& object = GameObject::Create("Fader");
    auto& fader = object.AddComponent<ScreenFader>();
    fader.FadeTo(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fader.Alpha(), 1.0f);
    fader.FadeTo(0.0f, 1.0f);
    // Scaled time stands still and only the second, unscaled value moves, yet the fade goes on: 1
    // - 0.25 = 0.75.
    tweens.Update(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(fader.Alpha(), 0.75f);
    fader.FadeTo(1.0f, 0.5f);  // a new fade replaces the running one
    tweens.Update(0.0f, 0.25f);
    // The new fade sets out from the 0.75 reached so far, not from 0: half of the way to 1 is
    // 0.875.
    EXPECT_FLOAT_EQ(fader.Alpha(), 0.875f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
}
