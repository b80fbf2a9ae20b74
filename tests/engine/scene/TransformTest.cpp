/*
 * Checks transform arithmetic with values small enough to work out by hand. The first test carries
 * position, rotation and scale through a parent, then moves the child out and back with its world
 * or its local placement kept. The second holds the byte layout of RectTransform to the constants
 * used for prefetching. The last derives rectangles from anchors, pivot, offsets and size, then
 * writes a position and checks the anchored value worked back from it.
 */
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

using namespace Engine::Scene;
namespace MathUtil = Engine::Core::MathUtil;

class TransformTest : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override { SceneManager::Reset(); }
};

// Compares with a tolerance, since rotations by 90 degrees leave small float errors that an exact
// comparison would reject.
void ExpectNear(const glm::vec3& a, const glm::vec3& b)
{
    EXPECT_TRUE(MathUtil::Approximately(a, b, 1e-4f)) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                      << b.y << "," << b.z;
}

TEST_F(TransformTest, WorldPlacementFollowsTheParentChain)
{
    auto& parent = GameObject::Create("Parent");
    auto& child = GameObject::Create("Child", &parent.GetTransform());
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({0, 0, 1});

    // Y by 90 turns forward (z) into right (x) in the left-handed frame.
    ExpectNear(parent.GetTransform().Forward(), {1, 0, 0});
    // The local offset of 1 forward is doubled by the parent's scale and turned onto x, so 10 + 2
    // = 12.
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});

    child.GetTransform().SetPosition({10, 4, 0});
    // The world offset from the parent is 4 up. The turn about y leaves it alone and the scale of
    // 2 halves it.
    ExpectNear(child.GetTransform().LocalPosition(), {0, 2, 0});
    ExpectNear(parent.GetTransform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    // Moving out keeping the world placement, then back in keeping the local one.
    child.GetTransform().SetParent(nullptr, true);
    ExpectNear(child.GetTransform().Position(), {10, 4, 0});
    // With no parent left to supply them, the scale of 2 and the turn of 90 must move into the
    // child's own local values.
    ExpectNear(child.GetTransform().LocalScale(), {2, 2, 2});
    ExpectNear(child.GetTransform().EulerAngles(), {0, 90, 0});
    child.GetTransform().SetLocalScale({1, 1, 1});
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(child.GetTransform().LocalPosition(), {10, 4, 0});
    // The local (10, 4, 0) is doubled to (20, 8, 0), the turn takes x to -z giving (0, 8, -20),
    // and the parent's x of 10 is added.
    ExpectNear(child.GetTransform().Position(), {10 + 0, 8, -20});
}

// A widget walk asks for a rectangle's lines by where its fields lie, before it knows the transform's kind:
// those places must still be where the fields are.
TEST_F(TransformTest, APlacementPrefetchCoversTheFieldsAMoveAndTheLayoutRead)
{
    auto& object = GameObject::Create("Widget", nullptr, GameObject::TransformKind::Rect);
    const RectTransform& rect = *object.GetRectTransform();
    // Distance in bytes from the start of the rect to a field. It relies on the getters returning
    // references into the object; a returned copy would give a meaningless distance.
    const auto offset = [&rect](const void* field) {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&rect));
    };
    for (const std::size_t local : {offset(&rect.LocalRotation()), offset(&rect.LocalScale())}) {
        EXPECT_LT(local, RectTransform::LocalBytes);
    }
    for (const std::size_t own : {offset(&rect.AnchoredPosition()), offset(&rect.AnchorMin()), offset(&rect.AnchorMax()),
                                  offset(&rect.Pivot()), offset(&rect.SizeDelta())}) {
        EXPECT_GE(own, RectTransform::PlacedFieldsAt);
        // The whole vector has to end within 64 bytes of PlacedFieldsAt, so its size is added to
        // where it begins. Adding or reordering fields in RectTransform can break this.
        EXPECT_LE(own + sizeof(glm::vec2), RectTransform::PlacedFieldsAt + 64);
    }
}

TEST_F(TransformTest, RectFromAnchorsPivotAndSize)
{
    auto& canvas = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
    auto* canvasRect = canvas.GetRectTransform();
    canvasRect->SetSizeDelta({800, 600});
    EXPECT_FLOAT_EQ(canvasRect->GetRect().Width, 800);
    // The left edge is measured from the pivot, which is in the middle here: -0.5 * 800 = -400.
    EXPECT_FLOAT_EQ(canvasRect->GetRect().X, -400);

    auto& panel = GameObject::Create("Panel", &canvas.GetTransform(), GameObject::TransformKind::Rect);
    auto* rect = panel.GetRectTransform();
    // Stretched over the right half with 10 units of margin.
    rect->SetAnchorMin({0.5f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetOffsetMin({10, 10});
    rect->SetOffsetMax({-10, -10});
    const auto r = rect->GetRect();
    // The right half is 400 wide and loses 10 on each side; the height is 600 less 20.
    EXPECT_FLOAT_EQ(r.Width, 380);
    EXPECT_FLOAT_EQ(r.Height, 580);
    // The pivot is the centre of the rect, which spans 10 to 390 in x, hence 200.
    ExpectNear(rect->LocalPosition(), {200, 0, 0});
    auto corners = rect->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right.
    ExpectNear(corners[0], {10, -290, 0});
    ExpectNear(corners[2], {390, 290, 0});

    // The parent growing moves and stretches the child without touching its stored values.
    canvasRect->SetSizeDelta({1000, 600});
    // Half of 1000 less the same margins of 20 gives 480, and the centre moves to 250.
    EXPECT_FLOAT_EQ(rect->GetRect().Width, 480);
    ExpectNear(rect->LocalPosition(), {250, 0, 0});

    // A point anchor with a corner pivot; writing the position goes back through the anchors.
    auto& icon = GameObject::Create("Icon", &canvas.GetTransform(), GameObject::TransformKind::Rect);
    auto* iconRect = icon.GetRectTransform();
    iconRect->SetAnchorMin({0, 1});
    iconRect->SetAnchorMax({0, 1});
    iconRect->SetPivot({0, 1});
    iconRect->SetSizeDelta({50, 20});
    iconRect->SetAnchoredPosition({5, -5});
    // The anchor is the canvas's upper left corner at (-500, 300), and the anchored position is
    // added to it.
    ExpectNear(iconRect->Position(), {-495, 295, 0});
    iconRect->SetPosition({0, 0, 3});
    // Measured from that anchor, the origin is at 0 - (-500) = 500 and 0 - 300 = -300. Depth has
    // no anchor, so z is stored as given.
    EXPECT_FLOAT_EQ(iconRect->AnchoredPosition().x, 500);
    EXPECT_FLOAT_EQ(iconRect->AnchoredPosition().y, -300);
    EXPECT_FLOAT_EQ(iconRect->LocalPosition().z, 3);
    iconRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 70);
    EXPECT_FLOAT_EQ(iconRect->GetRect().Width, 70);
}

} // namespace
