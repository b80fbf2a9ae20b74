// The cached world placement: every way a transform's world placement can change must reach the
// transforms below it, even when their world values were read (and cached) before the change.

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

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

// The world matrix and rotation worked out from the local values up the chain, with no cache and with
// glm's general products: a cached read must match bit for bit, however the fills work it out.
glm::mat4 UncachedWorld(const Transform& t)
{
    const glm::mat4 local =
        glm::scale(glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()),
                   t.LocalScale());
    return t.Parent() != nullptr ? UncachedWorld(*t.Parent()) * local : local;
}

glm::quat UncachedRotation(const Transform& t)
{
    return t.Parent() != nullptr ? glm::normalize(UncachedRotation(*t.Parent()) * t.LocalRotation())
                                 : t.LocalRotation();
}

TEST_F(TransformCacheTest, CachedReadsMatchTheChainAfterAnyMixOfChangesReadsAndMoves)
{
    // A small forest changed, read and rearranged at random: after every step a cached read of any
    // transform equals the value worked out afresh, whichever transforms were read, changed or moved
    // (at any depth above it) in between.
    std::mt19937 random(30);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto value = [&] { return static_cast<float>(pick(9) - 4) * 0.75f; };
    std::vector<Transform*> all;
    for (int i = 0; i < 9; ++i) {
        Transform* parent = i < 3 ? nullptr : all[static_cast<std::size_t>(pick(i))];
        all.push_back(&GameObject::Create("T" + std::to_string(i), parent).GetTransform());
    }
    for (int step = 0; step < 3000; ++step) {
        Transform& t = *all[static_cast<std::size_t>(pick(9))];
        switch (pick(9)) {
        case 0: t.SetLocalPosition({value(), value(), value()}); break;
        case 1: t.SetLocalEulerAngles({value() * 20, value() * 40, value() * 10}); break;
        case 2: t.SetLocalScale({1.0f + 0.25f * static_cast<float>(pick(3)), 1.0f, 0.5f}); break;
        case 3: t.SetPositionAndRotation({value(), 0, value()}, MathUtil::Euler({0, value() * 30, 0})); break;
        case 4: t.SetPosition({value(), value(), 1}); break;
        case 5: {
            const int p = pick(10);
            // Refused (and logged) when it would move under itself; a valid move otherwise.
            Transform* parent = p == 9 ? nullptr : all[static_cast<std::size_t>(p)];
            if (parent == nullptr || !parent->IsChildOf(t)) {
                t.SetParent(parent, pick(2) == 0);
            }
            break;
        }
        case 6: (void)t.Rotation(); break;
        case 7: (void)t.WorldToLocalMatrix(); break;
        default: (void)t.Position(); break;
        }
        const Transform& checked = *all[static_cast<std::size_t>(pick(9))];
        ASSERT_EQ(checked.LocalToWorldMatrix(), UncachedWorld(checked)) << "step " << step;
        ASSERT_EQ(checked.Rotation(), UncachedRotation(checked)) << "step " << step;
        ASSERT_EQ(checked.WorldToLocalMatrix(), glm::inverse(UncachedWorld(checked))) << "step " << step;
    }
}

TEST_F(TransformCacheTest, AChangeFirstSeenByALinkInBetweenStillReachesTheLeaf)
{
    // The link's own read takes the grandparent's change in before the leaf looks: the leaf must still
    // see that its cache predates it.
    auto& top = GameObject::Create("Top");
    auto& link = GameObject::Create("Link", &top.GetTransform());
    auto& leaf = GameObject::Create("Leaf", &link.GetTransform());
    leaf.GetTransform().SetLocalPosition({0, 0, 1});
    ExpectNear(leaf.GetTransform().Position(), {0, 0, 1}, "before");

    top.GetTransform().SetPosition({4, 0, 0});
    ExpectNear(link.GetTransform().Position(), {4, 0, 0}, "the link");
    ExpectNear(leaf.GetTransform().Position(), {4, 0, 1}, "the leaf after the link");
    // And a change of the link itself after both were read.
    link.GetTransform().SetLocalPosition({0, 2, 0});
    ExpectNear(leaf.GetTransform().Position(), {4, 2, 1}, "the leaf after the link moved");
}

TEST_F(TransformCacheTest, AResizedRectReachesTheRectsTwoLevelsBelow)
{
    auto& canvas = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
    canvas.GetRectTransform()->SetSizeDelta({200, 100});
    auto& panel = GameObject::Create("Panel", &canvas.GetTransform(), GameObject::TransformKind::Rect);
    panel.GetRectTransform()->StretchToParent();
    auto& corner = GameObject::Create("Corner", &panel.GetTransform(), GameObject::TransformKind::Rect);
    auto* cornerRect = corner.GetRectTransform();
    cornerRect->SetAnchorMin({1, 0});
    cornerRect->SetAnchorMax({1, 1});
    cornerRect->SetSizeDelta({0, 0});
    EXPECT_FLOAT_EQ(cornerRect->GetRect().Height, 100.0f);
    ExpectNear(corner.GetTransform().Position(), {100, 0, 0}, "before");

    canvas.GetRectTransform()->SetSizeDelta({400, 300});
    EXPECT_FLOAT_EQ(cornerRect->GetRect().Height, 300.0f);
    ExpectNear(corner.GetTransform().Position(), {200, 0, 0}, "after the canvas grew");
    // Moved under another rect keeping its local values: it takes that rect's height.
    auto& other = GameObject::Create("Other", nullptr, GameObject::TransformKind::Rect);
    other.GetRectTransform()->SetSizeDelta({50, 20});
    corner.GetTransform().SetParent(&other.GetTransform(), false);
    EXPECT_FLOAT_EQ(cornerRect->GetRect().Height, 20.0f);
    ExpectNear(corner.GetTransform().Position(), {25, 0, 0}, "under the other rect");
}

TEST_F(TransformCacheTest, AMovedRectMeasuresItsPositionFromWhatItsAnchorsAreNow)
{
    // A rect moved, then something its anchor reference depends on changes, then it is moved again: the
    // second move is measured from the reference as it is now, the same as a rect made afresh there takes.
    struct Rects {
        RectTransform& Canvas;
        RectTransform& Panel;
        RectTransform& Widget;
        RectTransform& Other;
    };
    const struct {
        const char* What;
        std::function<void(const Rects&)> Change;
    } cases[] = {
        {"the parent resized", [](const Rects& r) { r.Panel.SetSizeDelta({40, 10}); }},
        {"the parent's pivot moved", [](const Rects& r) { r.Panel.SetPivot({0, 1}); }},
        {"the parent's anchors moved", [](const Rects& r) { r.Panel.SetAnchorMin({0.5f, 0}); }},
        {"the parent's offsets moved", [](const Rects& r) { r.Panel.SetOffsetMax({-20, 5}); }},
        {"the grandparent resized", [](const Rects& r) { r.Canvas.SetSizeDelta({400, 300}); }},
        {"its own anchors moved", [](const Rects& r) { r.Widget.SetAnchorMax({1, 1}); }},
        {"its own pivot moved", [](const Rects& r) { r.Widget.SetPivot({0, 0.25f}); }},
        {"it moved under another rect", [](const Rects& r) { r.Widget.SetParent(&r.Other, false); }},
        {"its parent moved under another rect", [](const Rects& r) { r.Panel.SetParent(&r.Other, false); }},
    };
    for (const auto& c : cases) {
        SceneManager::Reset();
        auto* canvas = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect).GetRectTransform();
        canvas->SetSizeDelta({200, 100});
        auto* panel = GameObject::Create("Panel", canvas, GameObject::TransformKind::Rect).GetRectTransform();
        panel->StretchToParent();
        auto* widget = GameObject::Create("Widget", panel, GameObject::TransformKind::Rect).GetRectTransform();
        widget->SetAnchorMin({0.25f, 0.5f});
        widget->SetAnchorMax({0.75f, 0.5f});
        widget->SetPivot({0.25f, 0.5f});
        auto* other = GameObject::Create("Other", nullptr, GameObject::TransformKind::Rect).GetRectTransform();
        other->SetSizeDelta({50, 20});
        widget->SetLocalPosition({10, 20, 0});

        c.Change({*canvas, *panel, *widget, *other});
        const glm::vec3 target{30, 40, 5};
        widget->SetLocalPosition(target);

        auto* fresh = GameObject::Create("Fresh", widget->Parent(), GameObject::TransformKind::Rect).GetRectTransform();
        fresh->SetAnchorMin(widget->AnchorMin());
        fresh->SetAnchorMax(widget->AnchorMax());
        fresh->SetPivot(widget->Pivot());
        fresh->SetLocalPosition(target);
        EXPECT_EQ(widget->AnchoredPosition(), fresh->AnchoredPosition()) << c.What;
        EXPECT_EQ(widget->LocalPosition(), fresh->LocalPosition()) << c.What;
        ExpectNear(widget->Position(), fresh->Position(), c.What);
    }
}

} // namespace
