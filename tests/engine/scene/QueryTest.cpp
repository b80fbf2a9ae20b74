/*
 * Builds small hierarchies and checks what the lookups return: by name or path, by tag, by
 * component type, and up or down the parent chain. Two rules run through the tests: inactive
 * objects are left out of the searches tried here unless a call passes true, and the results are
 * the very objects created, compared by address. The last test turns to sibling order, a refused
 * parent loop and layer names. Scene state is static, so the fixture resets it around each test.
 */
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Scene;

// Id tells instances apart when a search returns several of them.
class Marker : public Component {
public:
    int Id = 0;
};
// Adds nothing of its own; it exists so that a search for Marker has a derived type to match.
class SpecialMarker : public Marker {};

class SceneQueryTest : public ::testing::Test {
protected:
    // Without a reset, objects left by one test would turn up in the searches and counts of the
    // next.
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override { SceneManager::Reset(); }
};

TEST_F(SceneQueryTest, FindByNameTagAndType)
{
    auto& a = GameObject::Create("Button");
    auto& b = GameObject::Create("Button");
    auto& hidden = GameObject::Create("Hidden");
    a.SetTag("Clickable");
    b.SetTag("Clickable");
    hidden.SetTag("Clickable");
    a.AddComponent<Marker>().Id = 1;
    b.AddComponent<SpecialMarker>().Id = 2;
    hidden.AddComponent<Marker>().Id = 3;
    hidden.SetActive(false);

    // Two active objects share this name, and the one created first is returned.
    EXPECT_EQ(GameObject::Find("Button"), &a);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Clickable"), (std::vector<GameObject*>{&a, &b}));
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Nothing").empty());

    auto active = SceneManager::FindObjectsOfType<Marker>();
    // This must stop the test on failure, because the next line indexes the second entry.
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[1]->Id, 2) << "derived types count";
    EXPECT_EQ(SceneManager::FindObjectsOfType<Marker>(true).size(), 3u);
    EXPECT_EQ(SceneManager::FindObjectOfType<SpecialMarker>()->Id, 2);

    // Persistent roots are found too and survive in their own scene.
    auto& keeper = GameObject::Create("Keeper");
    auto& kept = GameObject::Create("Kept", &keeper.GetTransform());
    kept.AddComponent<Marker>().Id = 4;
    // Called on the child, yet the root above it changes scene too, so the hierarchy stays in one
    // piece.
    SceneManager::DontDestroyOnLoad(kept);
    EXPECT_EQ(keeper.GetScene(), &SceneManager::PersistentScene());
    EXPECT_EQ(kept.GetScene(), &SceneManager::PersistentScene());
    // Three markers from before plus the one on Kept; the true argument brings in the one on
    // Hidden.
    EXPECT_EQ(SceneManager::FindObjectsOfType<Marker>(true).size(), 4u);
    EXPECT_EQ(GameObject::Find("Keeper/Kept"), &kept);
    EXPECT_EQ(a.GetScene(), &SceneManager::ActiveScene());
}

TEST_F(SceneQueryTest, ComponentLookupsOnChildrenAndParents)
{
    auto& root = GameObject::Create("Root");
    auto& middle = GameObject::Create("Middle", &root.GetTransform());
    auto& leaf = GameObject::Create("Leaf", &middle.GetTransform());
    auto& leafMarker = leaf.AddComponent<Marker>();
    middle.SetActive(false);

    EXPECT_EQ(root.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &leafMarker);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 1u);
    auto& rootMarker = root.AddComponent<Marker>();
    // Leaf is active itself but sits under the inactive Middle, so its own marker is passed over
    // and the search climbs to Root. With true, the search starts at Leaf and stops there.
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &rootMarker) << "inactive objects on the way are skipped";
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(true), &leafMarker);
    GameObject::DestroyImmediate(&leaf);
    EXPECT_EQ(middle.GetComponentInParent<Marker>(true), &rootMarker);
    EXPECT_EQ(middle.GetTransform().ChildCount(), 0u);
}

TEST_F(SceneQueryTest, HierarchyOrderAndRefusedCycles)
{
    auto& parent = GameObject::Create("Parent");
    auto& a = GameObject::Create("A", &parent.GetTransform());
    auto& b = GameObject::Create("B", &parent.GetTransform());
    auto& c = GameObject::Create("C", &parent.GetTransform());
    a.GetTransform().SetAsLastSibling();
    EXPECT_EQ(parent.GetTransform().GetChild(0), &b.GetTransform());
    // The children were A, B, C; sending A to the end gives B, C, A. Moving C to index 0 below
    // then gives C, B, A.
    EXPECT_EQ(a.GetTransform().GetSiblingIndex(), 2);
    c.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(parent.GetTransform().Find("#0"), &c.GetTransform());
    EXPECT_EQ(parent.GetTransform().Find("B"), &b.GetTransform());

    Engine::Core::LogCapture log;
    // A is a child of Parent, so this would close a loop. The call changes nothing and logs an
    // error, which the capture has to be in place to catch.
    parent.GetTransform().SetParent(&a.GetTransform());
    EXPECT_EQ(parent.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "cannot move under"));

    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Layers::LayerToName(5), "UI");
    a.SetLayer(Layers::NameToLayer("UI"));
    EXPECT_EQ(a.LayerName(), "UI");
}

} // namespace
