/*
 * Checks the targeting queries: enemies within a radius, line of sight past walls, rays along a
 * shot, the choice of whom a unit may target, and the corners of a cone attack. The helper's
 * functions are static and share two layer masks, which the fixture sets before each test. The
 * tests place units and colliders at round coordinates, so the expected distances and hits can be
 * worked out by hand. Output arguments start from values no query would return, which shows that a
 * failed query writes them too.
 */
#include "battle/EnemyComponent.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/TargetHelper.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/physics/Collider.h"
#include "tests/combat/CombatFixture.h"

#include <vector>

namespace {

using namespace Orv::Combat;
using Orv::Battle::EnemyComponent;
using Orv::Ecs::DeadComponent;
using Engine::Scene::GameObject;

constexpr int WallLayer = 9;
constexpr int EnemyLayer = 10;

class TargetHelperTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // Static state that outlives a test, so it is set anew each time. Sight is blocked by
        // walls alone, while shots meet both walls and enemies.
        TargetHelper::EnvironmentMask = 1u << WallLayer;
        TargetHelper::ShootMask = (1u << WallLayer) | (1u << EnemyLayer);
    }

    // Both components matter: the range queries look for enemies, while a unit that has just the
    // target component is passed over.
    std::int32_t Enemy(const glm::vec3& position)
    {
        const auto entity = Unit(position, "Enemy");
        Add<EnemyComponent>(entity);
        Add<CanBeTargetComponent>(entity);
        return entity;
    }

    // A solid box; `linked` puts a scene link on it as the enemies' colliders have.
    GameObject& Wall(const glm::vec3& center, const glm::vec3& size, int layer = WallLayer)
    {
        GameObject& wall = GameObject::Create("Wall");
        wall.GetTransform().SetPosition(center);
        wall.SetLayer(layer);
        // Size is the full extent, so a box reaches half of it to each side of its center.
        wall.AddComponent<Engine::Physics::BoxCollider>().Size = size;
        return wall;
    }
};

TEST_F(TargetHelperTest, RangeQueriesCountTheEdgeAsTheirRuleSaysAndSeeDeadEnemies)
{
    const auto atEdge = Enemy({5, 0, 0});
    const auto dead = Enemy({0, 0, 3});
    Add<DeadComponent>(dead);
    Enemy({20, 0, 0});
    // The nearest unit of all, at distance 1, but not an enemy, so it must not appear in any
    // result.
    const auto notEnemy = Unit({1, 0, 0});
    Add<CanBeTargetComponent>(notEnemy);

    struct Case {
        float Radius;
        bool Has;
        std::vector<std::int32_t> InRange;
        std::int32_t Closest;
    };
    // The enemies stand at distances 5 and 3. At radius 3 the strict query fails, as 3 is not
    // below 3, while the two inclusive ones still find the dead enemy. The lists follow the order
    // of creation and not the distance.
    const std::vector<Case> cases = {
        {5.0f, true, {atEdge, dead}, dead},  // strict only for HasTargetInRange: the dead one is inside
        {3.0f, false, {dead}, dead},         // exactly at 3: counts for the two inclusive queries
        {2.9f, false, {}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TargetHelper::HasTargetInRange(_world, {0, 0, 0}, c.Radius), c.Has) << c.Radius;
        EXPECT_EQ(TargetHelper::GetTargetsInRange(_world, {0, 0, 0}, c.Radius), c.InRange) << c.Radius;
        // Starts at 99, so a -1 afterwards was written by the failed query.
        std::int32_t closest = 99;
        EXPECT_EQ(TargetHelper::TryGetClosestTargetInRange(_world, {0, 0, 0}, c.Radius, closest), c.Closest >= 0);
        EXPECT_EQ(closest, c.Closest) << c.Radius;
    }

    std::int32_t closest = 99;
    // The last argument lists entities to leave out. With both left out nothing remains, and with
    // the dead one left out the enemy at distance 5 is the closest within 6.
    const std::int32_t all[] = {atEdge, dead};
    EXPECT_FALSE(TargetHelper::TryGetClosestTargetInRange(_world, {0, 0, 0}, 6.0f, closest, all));
    EXPECT_EQ(closest, -1);
    const std::int32_t onlyDead[] = {dead};
    EXPECT_TRUE(TargetHelper::TryGetClosestTargetInRange(_world, {0, 0, 0}, 6.0f, closest, onlyDead));
    EXPECT_EQ(closest, atEdge);
}

TEST_F(TargetHelperTest, TheFirstOfEquallyDistantEnemiesIsTheClosest)
{
    const auto first = Enemy({2, 0, 0});
    // Also at distance 2, on the other side: a tie does not replace the enemy found before.
    Enemy({-2, 0, 0});
    std::int32_t closest = -1;
    ASSERT_TRUE(TargetHelper::TryGetClosestTargetInRange(_world, {0, 0, 0}, 5.0f, closest));
    EXPECT_EQ(closest, first);
}

TEST_F(TargetHelperTest, AWallBlocksTheLineOfSightFromOneUnitAboveTheOrigin)
{
    const auto behind = Enemy({0, 0, 10});
    Wall({0, 1, 5}, {4, 1, 1});  // spans heights 0.5 to 1.5: the sight line at height ~1 meets it

    float sqr = -1.0f;
    // The last argument turns the wall check on. Without it the enemy is accepted through the
    // wall, and the output is the squared distance, 10 * 10 = 100.
    EXPECT_TRUE(TargetHelper::AllowToBeTarget(_world, behind, {0, 0, 0}, sqr, false));
    EXPECT_FLOAT_EQ(sqr, 100.0f);
    sqr = -1.0f;
    EXPECT_FALSE(TargetHelper::AllowToBeTarget(_world, behind, {0, 0, 0}, sqr, true));
    EXPECT_FLOAT_EQ(sqr, 100.0f) << "the distance is filled even when the wall hides the target";

    // Off to the side: the wall covers x from -2 to 2 around z = 5, so the line along X does not
    // meet it.
    const auto aside = Enemy({10, 0, 0});
    EXPECT_TRUE(TargetHelper::AllowToBeTarget(_world, aside, {0, 0, 0}, sqr, true));

    const auto noTransform = _world->NewEntity();
    Add<EnemyComponent>(noTransform);
    sqr = -1.0f;
    EXPECT_FALSE(TargetHelper::AllowToBeTarget(_world, noTransform, {0, 0, 0}, sqr, false));
    // Without a transform there is no distance to measure, and the output is set to 0 instead of
    // keeping the -1.
    EXPECT_EQ(sqr, 0.0f);
}

TEST_F(TargetHelperTest, ShotRaysNameTheLinkedCollidersAndStopAtAnUnlinkedOne)
{
    // Placed at height 1, because the ray starts one unit above the given origin and would
    // otherwise pass over their centers.
    const auto near = Enemy({0, 1, 4});
    const auto far = Enemy({0, 1, 8});
    for (const auto enemy : {near, far}) {
        auto& view = Get<Orv::Ecs::TransformComponent>(enemy).Transform->GetGameObject();
        view.SetLayer(EnemyLayer);
        view.AddComponent<Engine::Physics::SphereCollider>().Radius = 0.5f;
    }

    // The direction need not have unit length: 5 along Z finds the same near enemy.
    auto* first = TargetHelper::GetFirstEnemyInDirection({0, 0, 0}, {0, 0, 5}, 20.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Entity, Pack(near));
    const auto all = TargetHelper::GetAllEnemiesInDirection({0, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Entity, Pack(near));
    EXPECT_EQ(all[1]->Entity, Pack(far));
    // The near sphere begins at 4 - 0.5 = 3.5, just beyond a reach of 3.
    EXPECT_EQ(TargetHelper::GetFirstEnemyInDirection({0, 0, 0}, {0, 0, 1}, 3.0f), nullptr) << "out of reach";

    // The wall stands at z = 2, ahead of both enemies, and has no entity link. The single query
    // takes the first thing hit and returns nothing, while the query for all passes over the wall
    // and still lists both.
    Wall({0, 1, 2}, {2, 2, 0.2f});
    EXPECT_EQ(TargetHelper::GetFirstEnemyInDirection({0, 0, 0}, {0, 0, 1}, 20.0f), nullptr);
    EXPECT_EQ(TargetHelper::GetAllEnemiesInDirection({0, 0, 0}, {0, 0, 1}, 20.0f).size(), 2u);
}

TEST_F(TargetHelperTest, EnemiesPickNonEnemiesAndEveryoneElsePicksLiveEnemies)
{
    const auto enemy = Enemy({0, 0, 0});
    const auto deadEnemy = Enemy({1, 0, 0});
    Add<DeadComponent>(deadEnemy);
    const auto hero = Unit({2, 0, 0}, "Hero");
    Add<CanBeTargetComponent>(hero);
    const auto tower = Unit({3, 0, 0}, "Tower");

    // The asking entity decides the filter: one with the enemy component gets the targets that are
    // not enemies, and the tower, which lacks it, gets the living enemies.
    auto& enemiesChoice = TargetHelper::GetTargetFilter(_world, enemy);
    EXPECT_TRUE(enemiesChoice.Contains(hero));
    EXPECT_FALSE(enemiesChoice.Contains(enemy));
    auto& towersChoice = TargetHelper::GetTargetFilter(_world, tower);
    EXPECT_TRUE(towersChoice.Contains(enemy));
    EXPECT_FALSE(towersChoice.Contains(deadEnemy));
    EXPECT_FALSE(towersChoice.Contains(hero));
}

TEST_F(TargetHelperTest, ConeCornersFollowThePivotsFacing)
{
    GameObject& pivot = GameObject::Create("Pivot");
    ConeAreaComponent area;
    area.Pivot.Reset(&pivot.GetTransform());
    // Near width 2, far width 6 and length 10, so the corners lie 1 and 3 to either side of the
    // axis.
    const ConeAttackTypeComponent cone{2.0f, 6.0f, 10.0f, 0.0f, 0.0f, {}};
    TargetHelper::UpdateConeBorder(cone, area);
    EXPECT_NEAR(glm::distance(area.L1Point, glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(area.R1Point, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(area.L2Point, glm::vec3(-3, 0, 10)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(area.R2Point, glm::vec3(3, 0, 10)), 0.0f, 1e-5f);

    // Turned to face +X and moved: the near edge runs along Z, left of the facing is +Z.
    pivot.GetTransform().SetPosition({5, 0, 0});
    pivot.GetTransform().SetEulerAngles({0, 90, 0});
    // The corners are stored values, so they follow the pivot only when this is called again. A
    // turn of 90 degrees takes a local (x, z) to (z, -x): the right far corner (3, 10) becomes
    // (10, -3), and the pivot's offset of 5 makes it (15, -3).
    TargetHelper::UpdateConeBorder(cone, area);
    EXPECT_NEAR(glm::distance(area.L1Point, glm::vec3(5, 0, 1)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(area.R2Point, glm::vec3(15, 0, -3)), 0.0f, 1e-4f);
}

} // namespace
