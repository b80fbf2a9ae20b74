/*
 * Checks how a camera system finds the scene's virtual camera and how it serves follow and look-at
 * requests. The fixture clears the scene around each test, and a test builds its objects first and
 * then calls Start, because linking happens while the group is initialised. Requests are entities
 * in the ECS world: Ask creates them, Group->Run lets the system serve them, and the test reads
 * the result from the camera and from the request stores. World, scene and system group are shared
 * through the fixture, except where a test builds a second world.
 */
#include "battle/CameraSystem.h"
#include "battle/MainVirtualCamera.h"
#include "battle/VirtualCameraComponent.h"
#include "battle/VirtualCameraSetFollowRequest.h"
#include "battle/VirtualCameraSetLookAtRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/CameraBrainComponent.h"
#include "ecs/utils/CameraHelper.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Battle;
using Engine::Scene::GameObject;
using Orv::Ecs::EcsExtensions;

class CameraSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Scene::SceneManager::Reset(); }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    // Call it after the scene objects exist: the tests expect the camera link right after Init,
    // before any Run. System points into Group and is valid as long as Group is.
    void Start()
    {
        Group = std::make_unique<Engine::Ecs::SystemGroup>(World);
        System = &Group->Add<CameraSystem>();
        Group->Init();
    }
    // Each call makes a new entity, so several requests of one type can wait side by side until
    // the next Run.
    template <typename TRequest>
    void Ask(Engine::Scene::Transform& target)
    {
        EcsExtensions::CreateEntityWith<TRequest>(World.get()).Target.Reset(&target);
    }

    std::shared_ptr<Engine::Ecs::World> World = Engine::Ecs::World::Create();
    std::unique_ptr<Engine::Ecs::SystemGroup> Group;
    CameraSystem* System = nullptr;
};

TEST_F(CameraSystemTest, TheSceneCameraIsLinkedAndServesLookAtThenFollowTheLastOneWinning)
{
    auto& rig = GameObject::Create("Rig");
    auto& camera = rig.AddComponent<Engine::Camera::VirtualCamera>();
    rig.AddComponent<MainVirtualCamera>();
    auto& output = GameObject::Create("Main Camera");
    output.GetTransform().SetPosition({1, 2, 3});
    output.AddComponent<Engine::Camera::CameraBrain>();
    auto& hero = GameObject::Create("Hero");
    auto& other = GameObject::Create("Other");
    Start();

    ASSERT_EQ(World->GetStore<VirtualCameraComponent>().Count(), 1);
    EXPECT_EQ(System->GetVC(), &camera);
    EXPECT_EQ(World->GetStore<Orv::Ecs::CameraBrainComponent>().Count(), 1);
    EXPECT_EQ(Orv::Ecs::CameraHelper::GetCameraPosition(World.get()), glm::vec3(1, 2, 3));

    // Both follow requests are pending in the same Run, so ending on hero shows that the later one
    // overwrites the earlier.
    Ask<VirtualCameraSetFollowRequest>(other.GetTransform());
    Ask<VirtualCameraSetFollowRequest>(hero.GetTransform());
    Ask<VirtualCameraSetLookAtRequest>(hero.GetTransform());
    Group->Run();
    EXPECT_EQ(camera.Follow.Get(), &hero.GetTransform());
    EXPECT_EQ(camera.LookAt.Get(), &hero.GetTransform());
    EXPECT_EQ(World->GetStore<VirtualCameraSetFollowRequest>().Count(), 0);
    EXPECT_EQ(World->GetStore<VirtualCameraSetLookAtRequest>().Count(), 0);
}

TEST_F(CameraSystemTest, WithoutASceneCameraRequestsWaitAndWithoutABrainNoneIsLinked)
{
    auto& hero = GameObject::Create("Hero");
    Start();
    EXPECT_EQ(World->GetStore<VirtualCameraComponent>().Count(), 0);
    Ask<VirtualCameraSetFollowRequest>(hero.GetTransform());
    Ask<VirtualCameraSetLookAtRequest>(hero.GetTransform());
    // Two runs show that unserved requests neither expire nor pile up: one of each is still there.
    Group->Run();
    Group->Run();
    EXPECT_EQ(World->GetStore<VirtualCameraSetFollowRequest>().Count(), 1);
    EXPECT_EQ(World->GetStore<VirtualCameraSetLookAtRequest>().Count(), 1);

    // A camera but no brain.
    auto second = Engine::Ecs::World::Create();
    auto& rig = GameObject::Create("Rig");
    rig.AddComponent<Engine::Camera::VirtualCamera>();
    rig.AddComponent<MainVirtualCamera>();
    Engine::Ecs::SystemGroup group(second);
    group.Add<CameraSystem>();
    group.Init();
    EXPECT_EQ(second->GetStore<VirtualCameraComponent>().Count(), 1);
    EXPECT_EQ(second->GetStore<Orv::Ecs::CameraBrainComponent>().Count(), 0);
}

} // namespace
