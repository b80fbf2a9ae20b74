// The anchored widgets read their anchors' world positions without filling the anchors' caches: the value
// must be the cached world position's, to the bit, whatever the chain above the anchor holds. Widgets that
// share an anchor (a character's bar and its damage texts) share the work of placing it within a pass: each
// must still land exactly where it would alone. A widget whose anchor is gone is taken down once a run, whatever
// the cameras.
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/pools/SceneObjectPoolComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/CameraBrainComponent.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTools.h"
#include "tests/combat/CombatFixture.h"
#include "ui/AnchoredUiOffsetComponent.h"
#include "ui/AnchoredUiPerspectiveShiftComponent.h"
#include "ui/AnchoredUiSystem.h"
#include "ui/RectUiView.h"
#include "ui/ScreenComponents.h"
#include "ui/UiComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;
using Engine::Scene::Transform;
using Orv::Ui::AnchoredUiSystem;
namespace MathUtil = Engine::Core::MathUtil;

class AnchoredUiSystemTest : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override { SceneManager::Reset(); }
};

TEST_F(AnchoredUiSystemTest, AnAnchorsPointIsItsWorldPositionToTheBit)
{
    // A character turned, scaled and moved, its anchor holder tilted and stretched, its anchors at awkward
    // fractions: every rounding of the matrix products shows.
    auto& character = GameObject::Create("Character");
    auto& holder = GameObject::Create("Anchors", &character.GetTransform());
    auto& top = GameObject::Create("Top", &holder.GetTransform());
    auto& loose = GameObject::Create("Loose");
    holder.GetTransform().SetLocalPosition({0.1f, 0.3f, -0.7f});
    holder.GetTransform().SetLocalEulerAngles({3.3f, -17.0f, 0.9f});
    holder.GetTransform().SetLocalScale({1.3f, 0.7f, 1.1f});
    top.GetTransform().SetLocalPosition({0.017f, 2.31f, 0.123f});
    loose.GetTransform().SetLocalPosition({-3.7f, 1.9f, 11.1f});

    const struct {
        glm::vec3 position;
        glm::vec3 angles;
        float scale;
    } poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 1.0f},
        {{12.345f, 0.25f, -98.76f}, {0, 37.7f, 0}, 1.0f},
        {{-0.333f, 5.5f, 1e3f}, {11.0f, -123.4f, 2.2f}, 0.37f},
        {{7.0f / 3.0f, -1.0f / 7.0f, 0.1f}, {-89.9f, 179.9f, -45.1f}, 2.9f},
    };
    for (const auto& pose : poses) {
        character.GetTransform().SetPositionAndRotation(pose.position, MathUtil::Euler(pose.angles));
        character.GetTransform().SetLocalScale(glm::vec3(pose.scale));
        for (const Transform* anchor : {&top.GetTransform(), &holder.GetTransform(), &loose.GetTransform()}) {
            const glm::vec3 read = AnchoredUiSystem::AnchorPoint(*anchor);  // before any cache of it is filled
            EXPECT_EQ(read, anchor->Position()) << anchor->GetGameObject().Name() << " at " << pose.position.x;
            EXPECT_EQ(AnchoredUiSystem::AnchorPoint(*anchor), read) << "again, with the caches filled";
        }
    }
}

// A camera over two characters and a screen canvas, and widgets over the characters' anchors.
class AnchoredWidgetsTest : public Orv::Combat::Testing::CombatFixture {
protected:
    struct Widget {
        std::int32_t Entity = 0;
        const Transform* Anchor = nullptr;
        std::optional<float> Radius;
        glm::vec3 Offset{0.0f};
        GameObject* View = nullptr;
    };

    void SetUp() override
    {
        CombatFixture::SetUp();
        SceneManager::Reset();
        _ui.SetScreenSize({1920.0f, 1080.0f});
        auto& canvasObject = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
        _canvas = &canvasObject.AddComponent<Engine::Ui::Canvas>();
        _world->GetStore<Orv::Ui::CanvasComponent>().Add(_world->NewEntity()).Canvas = &canvasObject;
        auto& cameraObject = GameObject::Create("Camera");
        _camera = &cameraObject.AddComponent<Engine::Camera::Camera>();
        _world->GetStore<Orv::Ecs::CameraBrainComponent>().Add(_world->NewEntity()).Brain.Reset(
            &cameraObject.AddComponent<Engine::Camera::CameraBrain>());
        Look(41.0f, {0.3f, 0.0f, -0.2f});
        _late.Add<AnchoredUiSystem>();
        _late.Init();
    }
    void TearDown() override
    {
        _late.Destroy();
        CombatFixture::TearDown();
        SceneManager::Reset();
    }

    void Look(float pitch, const glm::vec3& at)
    {
        auto& transform = _camera->GetTransform();
        transform.SetEulerAngles({pitch, 7.0f, 0.0f});
        transform.SetPosition(at - 14.0f * transform.Forward());
    }

    Transform& Character(const char* name, const glm::vec3& position)
    {
        auto& body = GameObject::Create(name);
        body.GetTransform().SetPosition(position);
        auto& anchor = GameObject::Create("Anchor", &body.GetTransform());
        anchor.GetTransform().SetLocalPosition({0.0f, 1.7f, 0.013f});
        return anchor.GetTransform();
    }

    void Add(const Transform& anchor, std::optional<float> radius, glm::vec3 offset)
    {
        Widget widget{_world->NewEntity(), &anchor, radius, offset, nullptr};
        widget.View = &GameObject::Create("Widget", &_canvas->GetTransform());
        auto& view = widget.View->AddComponent<Orv::Ui::RectUiView>();
        _world->GetStore<Orv::Ecs::AnchorComponent>().Add(widget.Entity).WorldAnchor.Reset(const_cast<Transform*>(&anchor));
        _world->GetStore<Orv::Ui::UiComponent>().Add(widget.Entity).UiView.Reset(&view);
        if (radius) {
            _world->GetStore<Orv::Ui::AnchoredUiPerspectiveShiftComponent>().Add(widget.Entity).SphericalShiftRadius = *radius;
        }
        if (offset != glm::vec3(0.0f)) {
            _world->GetStore<Orv::Ui::AnchoredUiOffsetComponent>().Add(widget.Entity).Offset = offset;
        }
        _widgets.push_back(widget);
    }

    // A widget over an anchor that is then destroyed (with its character); pooled, or one of its own.
    std::int32_t Orphan(const Transform& anchor, bool pooled)
    {
        const std::int32_t entity = _world->NewEntity();
        auto& object = GameObject::Create(pooled ? "Pooled" : "Own", &_canvas->GetTransform());
        auto& view = object.AddComponent<Orv::Ui::RectUiView>();
        _world->GetStore<Orv::Ecs::AnchorComponent>().Add(entity).WorldAnchor.Reset(const_cast<Transform*>(&anchor));
        _world->GetStore<Orv::Ui::UiComponent>().Add(entity).UiView.Reset(&view);
        if (pooled) {
            _world->GetStore<Orv::Ecs::SceneObjectPoolComponent>().Add(entity);
        }
        return entity;
    }

    // Where the widget goes when it is placed alone, worked out the long way.
    glm::vec3 Alone(const Widget& widget) const
    {
        glm::vec3 point = widget.Anchor->Position();
        if (widget.Radius) {
            point = AnchoredUiSystem::ShiftedPosition(*_camera, point, _camera->WorldToViewportPoint(point), *widget.Radius,
                                                      Orv::Core::AnchoredUiData{}.NormalCameraAngle);
        }
        const auto local = Engine::Ui::UiTools::WorldPositionToLocalCanvasPoint(*_camera, *_canvas, point, false);
        return local.value_or(glm::vec3(0.0f)) + widget.Offset;
    }

    void ExpectEachWhereItWouldBeAlone(const char* after)
    {
        _late.Run();
        for (const Widget& widget : _widgets) {
            EXPECT_EQ(widget.View->GetTransform().LocalPosition(), Alone(widget))
                << after << ": widget " << widget.Entity << " radius " << widget.Radius.value_or(-1.0f);
            EXPECT_TRUE(widget.View->ActiveSelf()) << after;
        }
    }

    Engine::Ui::UiSystem _ui;
    Engine::Ui::Canvas* _canvas = nullptr;
    Engine::Camera::Camera* _camera = nullptr;
    std::vector<Widget> _widgets;
    Engine::Ecs::SystemGroup _late{_owner, &_shared};
};

TEST_F(AnchoredWidgetsTest, WidgetsSharingAnAnchorLandWhereEachWouldAlone)
{
    auto& first = Character("First", {0.4f, 0.0f, 0.25f});
    auto& second = Character("Second", {-2.2f, 0.0f, 1.9f});
    // A bar and texts over one anchor: unshifted, shifted by one radius with different offsets, shifted by
    // another; and the same over a second anchor, listed in between.
    Add(first, std::nullopt, {0.0f, 0.0f, 0.0f});
    Add(first, 5.0f, {12.5f, 30.25f, 0.0f});
    Add(second, 5.0f, {0.0f, 0.0f, 0.0f});
    Add(first, 5.0f, {-8.0f, 21.0f, 0.0f});
    Add(first, 2.5f, {0.0f, 0.0f, 0.0f});
    Add(second, std::nullopt, {3.0f, 4.0f, 0.0f});
    ExpectEachWhereItWouldBeAlone("the first pass");

    Look(55.0f, {-0.5f, 0.0f, 0.6f});
    ExpectEachWhereItWouldBeAlone("a moved camera");

    first.Parent()->SetPosition({0.9f, 0.0f, -0.35f});
    ExpectEachWhereItWouldBeAlone("a moved character");

    // Many more widgets than before in one frame, on both anchors.
    for (int k = 0; k < 60; ++k) {
        Add(k % 2 == 0 ? first : second, k % 3 == 0 ? std::nullopt : std::optional<float>(5.0f),
            {static_cast<float>(k), 0.0f, 0.0f});
    }
    second.Parent()->SetPosition({-2.0f, 0.0f, 2.1f});
    ExpectEachWhereItWouldBeAlone("many new widgets");
}


TEST_F(AnchoredWidgetsTest, WidgetsWhoseAnchorWentAreTakenDownOnceWhateverTheCameras)
{
    // No camera to place by (its brain gone), the fixture's one, and a second one placing the same widgets.
    for (const int cameras : {1, 2, 0}) {
        SCOPED_TRACE(cameras);
        std::vector<std::int32_t> added;
        if (cameras == 0) {
            _world->GetStore<Orv::Ecs::CameraBrainComponent>().Get(_world->GetFilter<Engine::Ecs::Include<
                Orv::Ecs::CameraBrainComponent>>().First()).Brain.Reset();
        } else if (cameras == 2) {
            auto& second = GameObject::Create("Second camera");
            second.AddComponent<Engine::Camera::Camera>();
            added.push_back(_world->NewEntity());
            _world->GetStore<Orv::Ecs::CameraBrainComponent>().Add(added.back()).Brain.Reset(
                &second.AddComponent<Engine::Camera::CameraBrain>());
        }
        auto& live = Character("Live", {0.4f, 0.0f, 0.25f});
        auto& dying = Character("Dying", {-1.0f, 0.0f, 0.5f});
        Add(live, 5.0f, {2.0f, 3.0f, 0.0f});
        const std::int32_t pooled = Orphan(dying, true);
        const std::int32_t own = Orphan(dying, false);
        Engine::Ecs::Filter& requests = _world->GetFilter<Engine::Ecs::Include<Orv::Ecs::ReleaseToPoolRequest>>();
        const int before = requests.GetEntitiesCount();
        GameObject::DestroyImmediate(&dying.Parent()->GetGameObject());
        _late.Run();

        ASSERT_EQ(requests.GetEntitiesCount(), before + 1) << "one release for the pooled widget";
        std::int32_t request = Engine::Ecs::NoEntity;
        for (const std::int32_t r : requests) {
            request = r;
        }
        EXPECT_EQ(_world->GetStore<Orv::Ecs::ReleaseToPoolRequest>().Get(request).Target, _world->Pack(pooled));
        EXPECT_TRUE(_world->IsEntityAlive(pooled)) << "the pool takes it back, not this system";
        EXPECT_FALSE(_world->IsEntityAlive(own));
        SceneManager::RunEndOfFrame();
        EXPECT_EQ(GameObject::Find("Own"), nullptr) << "its view is destroyed";
        EXPECT_NE(GameObject::Find("Pooled"), nullptr);
        if (cameras == 1) {
            ExpectEachWhereItWouldBeAlone("with an orphan among the widgets");
        }

        // Clean up for the next case: the pooled orphan, the live widget, the second camera.
        GameObject::DestroyImmediate(GameObject::Find("Pooled"));
        _world->DeleteEntity(pooled);
        _world->DeleteEntity(request);
        for (const Widget& widget : _widgets) {
            _world->DeleteEntity(widget.Entity);
        }
        _widgets.clear();
        for (const std::int32_t entity : added) {
            _world->DeleteEntity(entity);
        }
    }
}

} // namespace
