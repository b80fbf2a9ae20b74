/*
 * Runs the arrow system against one arrow entity whose view and camera are scene objects, and
 * checks when they show and where the arrow points. Each test drives it through Frame, which
 * creates the visibility and target events, runs the systems once and deletes the events again.
 * What lasts between frames is the target component on the arrow and the active state of the two
 * objects, so the order of the Frame calls matters: a target counts only if the arrow is visible
 * or becomes so in that frame.
 */
#include "hero/ArrowComponents.h"
#include "hero/ArrowSystem.h"

#include "combat/DistanceComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/ViewComponent.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Hero;
using Engine::Scene::GameObject;

class ArrowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        systems.Add<ArrowSystem>();
        systems.Init();
        auto& view = GameObject::Create("Arrow");
        arrowView = &view;
        auto& camera = GameObject::Create("ArrowCamera");
        cameraObject = &camera;
        arrow = world->NewEntity();
        world->GetStore<ArrowComponent>().Add(arrow);
        world->GetStore<Orv::Ecs::ViewComponent>().Add(arrow).View.Reset(&view.AddComponent<Orv::Ecs::EntityReference>());
        world->GetStore<ArrowCameraComponent>().Add(arrow).CameraObj.Reset(&camera.AddComponent<ArrowCamera>());
        world->GetStore<Orv::Combat::DistanceComponent>().Add(arrow).Distance = 4.5f;
        // Both objects start hidden, as the first test needs for its target sent to a hidden
        // arrow.
        view.SetActive(false);
        camera.SetActive(false);
        target = &GameObject::Create("Target").GetTransform();
    }
    void TearDown() override
    {
        // The world goes first, while the scene objects its components refer to still exist.
        world->Destroy();
        Engine::Scene::SceneManager::Reset();
    }

    // One frame with these events, which end with it.
    void Frame(std::optional<bool> visible, bool aim)
    {
        // An empty visible sends no visibility event, which differs from false, an order to hide.
        // With neither event the frame only lets the system follow the target.
        std::vector<std::int32_t> events;
        if (visible) {
            events.push_back(world->NewEntity());
            world->GetStore<SetArrowVisibleEvent>().Add(events.back()).Active = *visible;
        }
        if (aim) {
            events.push_back(world->NewEntity());
            world->GetStore<SetArrowTargetEvent>().Add(events.back()).Target.Reset(target);
        }
        systems.Run();
        for (const auto event : events) {
            world->DeleteEntity(event);
        }
    }
    bool HasTarget() const { return world->GetStore<ArrowTargetComponent>().Has(arrow); }

    std::shared_ptr<Engine::Ecs::World> world = Engine::Ecs::World::Create();
    Engine::Ecs::SystemGroup systems{world};
    GameObject* arrowView = nullptr;
    GameObject* cameraObject = nullptr;
    Engine::Scene::Transform* target = nullptr;
    std::int32_t arrow = 0;
};

TEST_F(ArrowSystemTest, ATargetSentWhileHiddenIsLostAndShowingWithATargetInOneFrameKeepsIt)
{
    Frame(std::nullopt, true);
    Frame(true, false);
    EXPECT_TRUE(arrowView->ActiveSelf());
    EXPECT_TRUE(cameraObject->ActiveSelf());
    EXPECT_FALSE(HasTarget());

    Frame(false, false);
    EXPECT_FALSE(arrowView->ActiveSelf());
    EXPECT_FALSE(cameraObject->ActiveSelf());
    // Both events fall in one run, so this passes only if the system handles visibility before the
    // target.
    Frame(true, true);
    EXPECT_TRUE(HasTarget());
    // Hiding clears the target.
    Frame(false, false);
    EXPECT_FALSE(HasTarget());
}

TEST_F(ArrowSystemTest, TheArrowTurnsToItsTargetAndHidesNearIt)
{
    Frame(true, true);
    struct Case {
        const char* Name;
        glm::vec3 Target;
        bool Shown;
    };
    // The order matters, as each case starts from the state the last one left. Against the
    // distance of 4.5, a target at 2 hides the arrow and one at 8 shows it, while one at exactly
    // 4.5 leaves it hidden after "near" and shown after "far again".
    const Case cases[] = {
        {"far, to the right", {10.0f, 3.0f, 0.0f}, true},
        {"near", {2.0f, 0.0f, 0.0f}, false},
        {"exactly at the distance: unchanged", {4.5f, 0.0f, 0.0f}, false},
        {"far again", {0.0f, 0.0f, 8.0f}, true},
        {"exactly at the distance while shown", {0.0f, 0.0f, 4.5f}, true},
    };
    for (const Case& c : cases) {
        target->SetPosition(c.Target);
        Frame(std::nullopt, false);
        EXPECT_EQ(arrowView->ActiveSelf(), c.Shown) << c.Name;
    }
    // Facing along the ground: the last target is straight ahead on z.
    const glm::vec3 forward = arrowView->GetTransform().Forward();
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    // At 6 the target is still beyond 4.5, so the arrow stays shown and has to turn from z to x in
    // a single frame.
    target->SetPosition({6.0f, 0.0f, 0.0f});
    Frame(std::nullopt, false);
    EXPECT_NEAR(arrowView->GetTransform().Forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(arrowView->GetTransform().Forward().y, 0.0f, 1e-4f);
    // The camera object follows only the visibility events.
    EXPECT_TRUE(cameraObject->ActiveSelf());
}

} // namespace
