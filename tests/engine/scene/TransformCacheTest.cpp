// The cached world placement: every way a transform's world placement can change must reach the
// transforms below it, even when their world values were read (and cached) before the change.

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Engine::Scene;
namespace MathUtil = Engine::Core::MathUtil;

class TransformCacheTest : public ::testing::Test {
protected:
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override { SceneManager::Reset(); }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what)
{
    EXPECT_TRUE(MathUtil::Approximately(a, b, 1e-4f))
        << what << ": " << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

TEST_F(TransformCacheTest, AChangedAncestorMovesTheCachedPlacementOfEveryDescendant)
{
    const struct {
        const char* what;
        std::function<void(Transform&)> change;
        glm::vec3 grandchild;  // its world position after the change (it sits 1 forward of the child)
        glm::vec3 forward;     // its world forward after the change
    } cases[] = {
        {"local position", [](Transform& t) { t.SetLocalPosition({5, 0, 0}); }, {5, 0, 2}, {0, 0, 1}},
        {"world position", [](Transform& t) { t.SetPosition({0, 3, 0}); }, {0, 3, 2}, {0, 0, 1}},
        {"rotation", [](Transform& t) { t.SetEulerAngles({0, 90, 0}); }, {2, 0, 0}, {1, 0, 0}},
        {"scale", [](Transform& t) { t.SetLocalScale({3, 3, 3}); }, {0, 0, 6}, {0, 0, 1}},
        {"translate", [](Transform& t) { t.Translate({0, 0, 1}); }, {0, 0, 3}, {0, 0, 1}},
        {"look at", [](Transform& t) { t.LookAt({-10, 0, 0}); }, {-2, 0, 0}, {-1, 0, 0}},
        {"position and rotation",
         [](Transform& t) { t.SetPositionAndRotation({0, 1, 0}, MathUtil::Euler({0, -90, 0})); },
         {-2, 1, 0},
         {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SceneManager::Reset();
        auto& root = GameObject::Create("Root");
        auto& child = GameObject::Create("Child", &root.GetTransform());
        auto& grandchild = GameObject::Create("Grandchild", &child.GetTransform());
        child.GetTransform().SetLocalPosition({0, 0, 1});
        grandchild.GetTransform().SetLocalPosition({0, 0, 1});
        // Fill every cache first.
        ExpectNear(grandchild.GetTransform().Position(), {0, 0, 2}, c.what);
        ExpectNear(grandchild.GetTransform().Forward(), {0, 0, 1}, c.what);
        (void)grandchild.GetTransform().WorldToLocalMatrix();

        c.change(root.GetTransform());
        ExpectNear(grandchild.GetTransform().Position(), c.grandchild, c.what);
        ExpectNear(grandchild.GetTransform().Forward(), c.forward, c.what);
        ExpectNear(grandchild.GetTransform().InverseTransformPoint(c.grandchild), {0, 0, 0}, c.what);
    }
}

TEST_F(TransformCacheTest, AnAncestorsChangeReachesWhicheverCacheAloneWasRead)
{
    // A parent walks its children only when one of them filled a cache since the parent last changed,
    // so each kind of read must leave that mark, also through a link nobody read directly.
    const struct {
        const char* what;
        std::function<void(const Transform&)> read;
    } reads[] = {
        {"position", [](const Transform& t) { (void)t.Position(); }},
        {"rotation", [](const Transform& t) { (void)t.Rotation(); }},
        {"inverse", [](const Transform& t) { (void)t.WorldToLocalMatrix(); }},
        {"matrix", [](const Transform& t) { (void)t.LocalToWorldMatrix(); }},
    };
    for (const auto& r : reads) {
        SceneManager::Reset();
        auto& root = GameObject::Create("Root");
        auto& link = GameObject::Create("Link", &root.GetTransform());
        auto& leaf = GameObject::Create("Leaf", &link.GetTransform());
        auto& unread = GameObject::Create("Unread", &root.GetTransform());
        leaf.GetTransform().SetLocalPosition({0, 0, 1});
        unread.GetTransform().SetLocalPosition({0, 0, 2});
        for (int turn = 1; turn <= 3; ++turn) {
            r.read(leaf.GetTransform());
            root.GetTransform().SetPositionAndRotation({static_cast<float>(turn), 0, 0},
                                                       MathUtil::Euler({0, 90.0f * static_cast<float>(turn), 0}));
            const glm::vec3 forward = root.GetTransform().Forward();
            const glm::vec3 expected = glm::vec3(static_cast<float>(turn), 0, 0) + forward;
            ExpectNear(leaf.GetTransform().Position(), expected, r.what);
            ExpectNear(leaf.GetTransform().Forward(), forward, r.what);
            ExpectNear(leaf.GetTransform().InverseTransformPoint(expected), {0, 0, 0}, r.what);
            ExpectNear(unread.GetTransform().Position(), expected + forward, r.what);
        }
    }
}

TEST_F(TransformCacheTest, PositionAndRotationTogetherStoreWhatTheTwoSettersStore)
{
    auto& parent = GameObject::Create("Parent");
    parent.GetTransform().SetPosition({3, 1, -2});
    parent.GetTransform().SetEulerAngles({10, 35, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& together = GameObject::Create("Together", &parent.GetTransform());
    auto& apart = GameObject::Create("Apart", &parent.GetTransform());
    auto& below = GameObject::Create("Below", &together.GetTransform());
    below.GetTransform().SetLocalPosition({0, 0, 1});
    (void)below.GetTransform().Position();

    const glm::vec3 position{4, 0, 7};
    const glm::quat rotation = MathUtil::Euler({0, 120, 5});
    together.GetTransform().SetPositionAndRotation(position, rotation);
    apart.GetTransform().SetPosition(position);
    apart.GetTransform().SetRotation(rotation);
    EXPECT_EQ(together.GetTransform().LocalPosition(), apart.GetTransform().LocalPosition());
    EXPECT_EQ(together.GetTransform().LocalRotation(), apart.GetTransform().LocalRotation());
    ExpectNear(below.GetTransform().Position(), apart.GetTransform().TransformPoint({0, 0, 1}), "the cached child");
}

TEST_F(TransformCacheTest, AReparentedObjectTakesItsNewParentsTransform)
{
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    a.GetTransform().SetPosition({10, 0, 0});
    b.GetTransform().SetPosition({0, 5, 0});
    b.GetTransform().SetEulerAngles({0, 90, 0});
    auto& item = GameObject::Create("Item", &a.GetTransform());
    item.GetTransform().SetLocalPosition({0, 0, 1});
    ExpectNear(item.GetTransform().Position(), {10, 0, 1}, "under A");

    // Keeping its local placement: it now sits 1 forward of B, which faces +x.
    item.GetTransform().SetParent(&b.GetTransform(), false);
    ExpectNear(item.GetTransform().Position(), {1, 5, 0}, "under B, local kept");
    ExpectNear(item.GetTransform().Forward(), {1, 0, 0}, "under B, local kept");
    // And it follows B from now on, not A.
    b.GetTransform().SetPosition({0, 7, 0});
    a.GetTransform().SetPosition({-10, 0, 0});
    ExpectNear(item.GetTransform().Position(), {1, 7, 0}, "after B moved");

    // Keeping its world placement: the same place, then it follows its new parent.
    item.GetTransform().SetParent(&a.GetTransform(), true);
    ExpectNear(item.GetTransform().Position(), {1, 7, 0}, "under A, world kept");
    a.GetTransform().SetPosition({-9, 0, 0});
    ExpectNear(item.GetTransform().Position(), {2, 7, 0}, "after A moved");
    // Back to the root: world kept, and no parent moves it any more.
    item.GetTransform().SetParent(nullptr, true);
    a.GetTransform().SetPosition({0, 0, 0});
    ExpectNear(item.GetTransform().Position(), {2, 7, 0}, "at the root");
}

TEST_F(TransformCacheTest, AResizedParentRectMovesItsAnchoredChildren)
{
    auto& panel = GameObject::Create("Panel", nullptr, GameObject::TransformKind::Rect);
    auto* rect = panel.GetRectTransform();
    rect->SetSizeDelta({100, 100});
    auto& corner = GameObject::Create("Corner", &panel.GetTransform(), GameObject::TransformKind::Rect);
    auto* cornerRect = corner.GetRectTransform();
    cornerRect->SetAnchorMin({1, 1});
    cornerRect->SetAnchorMax({1, 1});
    auto& stretched = GameObject::Create("Fill", &panel.GetTransform(), GameObject::TransformKind::Rect);
    stretched.GetRectTransform()->StretchToParent();
    ExpectNear(corner.GetTransform().Position(), {50, 50, 0}, "before");
    EXPECT_FLOAT_EQ(stretched.GetRectTransform()->GetRect().Width, 100.0f);

    rect->SetSizeDelta({300, 100});
    ExpectNear(corner.GetTransform().Position(), {150, 50, 0}, "after the resize");
    EXPECT_FLOAT_EQ(stretched.GetRectTransform()->GetRect().Width, 300.0f);
    rect->SetPivot({0, 0});
    ExpectNear(corner.GetTransform().Position(), {300, 100, 0}, "after the pivot moved");
}

} // namespace
