// The anchored widgets read their anchors' world positions without filling the anchors' caches: the value
// must be the cached world position's, to the bit, whatever the chain above the anchor holds.
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "ui/AnchoredUiSystem.h"

#include <gtest/gtest.h>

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

} // namespace
