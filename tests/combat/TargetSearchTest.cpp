/*
 * Runs the radius, square and capturing target searches against units and walls placed in a scene,
 * and checks which enemy or group of enemies ends up behind the origin's TargetComponent. The
 * fixture registers the systems, then a test creates enemies, walls and towers, runs frames and
 * reads the outcome through TargetOf or GroupOf. A radius origin points straight at an enemy,
 * while square and capturing origins point at a separate entity that holds the group. The order in
 * which enemies are created matters, because the tests rely on it for ties and for the order
 * inside a group.
 */
#include "battle/EnemyComponent.h"
#include "combat/AoETargetGroupComponent.h"
#include "combat/BlockTargetComponent.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CapturingAttackTypeComponent.h"
#include "combat/CapturingTargetSystem.h"
#include "combat/ControlLockComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/MultipleTargetComponent.h"
#include "combat/RadiusAttackTypeComponent.h"
#include "combat/RadiusTargetSystem.h"
#include "combat/SquareAttackTypeComponent.h"
#include "combat/SquareTargetSystem.h"
#include "combat/TargetComponent.h"
#include "combat/TargetHelper.h"
#include "combat/TargetUpdateEvent.h"
#include "combat/TimeRangeComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/physics/Collider.h"
#include "tests/combat/CombatFixture.h"

#include <vector>

namespace {

using namespace Orv::Combat;
using Engine::Ecs::PackedEntity;
using Engine::Scene::GameObject;

// Walls must be on this layer to block sight: SetUp builds the environment mask from it as 1u <<
// 9, which is 512.
constexpr int WallLayer = 9;

class TargetSearchTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // The mask is static state of TargetHelper, so it is set again for each test before any
        // search runs.
        TargetHelper::EnvironmentMask = 1u << WallLayer;
        Build([this](Engine::Ecs::SystemGroup& group) {
            radius = &group.Add<RadiusTargetSystem>();
            group.Add<CapturingTargetSystem>();
            group.Add<SquareTargetSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        // Adds up the events present at each call, so an event that stayed for two calls would
        // count twice. The counter covers the whole test, not just the last frame.
        Late = [this] { updates += Count<TargetUpdateEvent>(); };
    }

    std::int32_t Enemy(const glm::vec3& position)
    {
        const auto enemy = Unit(position, "Enemy");
        Add<Orv::Battle::EnemyComponent>(enemy);
        Add<CanBeTargetComponent>(enemy);
        return enemy;
    }

    // A tower at the origin searching the enemies within `range`, re-checking every `recheck` seconds (0:
    // every frame).
    template <typename Tag>
    std::int32_t Tower(float range, float recheck = 0.0f)
    {
        const auto tower = Unit({0, 0, 0}, "Tower");
        // The component stores the address of the filter, not a copy, so the filter has to outlive
        // the tower's searches. The lookup needs the tower's id, which is why the unit is created
        // first.
        Add<CanHasTargetComponent>(tower).TargetFilter = &TargetHelper::GetTargetFilter(_world, tower);
        Add<DistanceComponent>(tower).Distance = range;
        Add<Tag>(tower);
        // The re-check interval exists as a component just for towers that want one. Leaving it
        // out, rather than adding it with 0, is what gives a search every frame.
        if (recheck > 0.0f) {
            Add<TimeRangeComponent>(tower).TimeRange = recheck;
        }
        return tower;
    }

    void MoveTo(std::int32_t entity, const glm::vec3& position)
    {
        Get<Orv::Ecs::TransformComponent>(entity).Transform->SetPosition(position);
    }

    void Wall(const glm::vec3& center, const glm::vec3& size)
    {
        GameObject& wall = GameObject::Create("Wall");
        wall.GetTransform().SetPosition(center);
        wall.SetLayer(WallLayer);
        wall.AddComponent<Engine::Physics::BoxCollider>().Size = size;
    }

    // Without a target this gives a default PackedEntity, so comparing it with a packed enemy
    // fails the expectation instead of reading a component that is not there.
    PackedEntity TargetOf(std::int32_t origin) { return Has<TargetComponent>(origin) ? Get<TargetComponent>(origin).Target : PackedEntity{}; }
    // Takes two steps: the origin's target is the group entity, and that entity holds the list.
    // The origin must already have a TargetComponent, so tests use this after a frame has run.
    std::vector<PackedEntity> GroupOf(std::int32_t origin)
    {
        return Get<AoETargetGroupComponent>(Get<TargetComponent>(origin).Target.Id).Targets;
    }

    int updates = 0;
    RadiusTargetSystem* radius = nullptr;
};

// The enemy at distance 3 stands behind a wall at z 1.5, so the one at distance 6 is expected. A
// nearer one at distance 4 then appears, and the 0.25 second timer decides when the tower may
// switch: not yet in the third frame, but by the fifth.
TEST_F(TargetSearchTest, TheRadiusSearchTakesTheNearestVisibleEnemyAndFollowsTheNearestAtEachRecheck)
{
    const auto hidden = Enemy({0, 0, 3});
    Wall({0, 1, 1.5f}, {2, 2, 0.2f});
    const auto far = Enemy({6, 0, 0});
    Enemy({20, 0, 0});  // out of range
    const auto tower = Tower<RadiusAttackTypeComponent>(10.0f, 0.25f);

    Frame();
    EXPECT_EQ(TargetOf(tower), Pack(far)) << "the nearer enemy behind the wall is not seen";
    Frame();
    EXPECT_EQ(updates, 1) << "the new target is told to the origin";

    const auto near = Enemy({4, 0, 0});
    Frame();
    EXPECT_EQ(TargetOf(tower), Pack(far)) << "no switch before the re-check timer runs out";
    Frame();
    Frame();
    EXPECT_EQ(TargetOf(tower), Pack(near));
    (void)hidden;
}

// With no re-check interval, one frame is enough to react to each change. The wall hides the
// target at distance 3, so the one at 5 takes over. Once that one stands 30 away, beyond the range
// of 10, no candidate is left and the component itself is removed.
TEST_F(TargetSearchTest, ATargetThatGoesOutOfSightIsSwappedForAVisibleOneOrDropped)
{
    const auto first = Enemy({0, 0, 3});
    const auto second = Enemy({-5, 0, 0});
    const auto tower = Tower<RadiusAttackTypeComponent>(10.0f);
    Frame();
    ASSERT_EQ(TargetOf(tower), Pack(first));

    Wall({0, 1, 1.5f}, {2, 2, 0.2f});
    Frame();
    EXPECT_EQ(TargetOf(tower), Pack(second)) << "re-checked every frame without a time range";

    MoveTo(second, {0, 0, 30});
    Frame();
    EXPECT_FALSE(Has<TargetComponent>(tower)) << "nobody in range and in sight";
    MoveTo(first, {3, 0, 0});
    Frame();
    EXPECT_EQ(TargetOf(tower), Pack(first)) << "the find step picks anew";
}

// The 5 second interval keeps the system from searching again by itself. After the move the
// distances are 8 and 5, so an answer from the stored measurements, 3 and 5, would wrongly name
// the first enemy.
TEST_F(TargetSearchTest, TheClosestTargetAskedBetweenRunsIsMeasuredWhereThingsStandNow)
{
    const auto first = Enemy({3, 0, 0});
    const auto second = Enemy({-5, 0, 0});
    const auto tower = Tower<RadiusAttackTypeComponent>(10.0f, 5.0f);
    Frame();
    ASSERT_EQ(TargetOf(tower), Pack(first));
    MoveTo(first, {0, 0, 8});
    EXPECT_EQ(radius->GetClosestTarget(tower), second) << "not the positions the last run measured";
}

// Both enemies stand at distance 5, equal to the range, so a strict comparison would find no
// target at all and a first-wins rule would find the other one.
TEST_F(TargetSearchTest, TiesGoToTheLaterCandidateAndTheRangeIsInclusive)
{
    Enemy({5, 0, 0});
    const auto later = Enemy({-5, 0, 0});
    const auto tower = Tower<RadiusAttackTypeComponent>(5.0f);
    Frame();
    EXPECT_EQ(TargetOf(tower), Pack(later));
}

TEST_F(TargetSearchTest, TheNearestInSightWinsHoweverManyNearerOrEqualOnesAreHidden)
{
    // Each case is a tower of range 10 with a wall 1.5 in front of it along +z: candidates at x in [-0.5,
    // 0.5] and z >= 2 are hidden, those along the x axis are in sight. Cases stand 100 apart.
    struct Case {
        const char* Name;
        std::vector<glm::vec3> Enemies;
        int Expected;  // index into Enemies, -1 for no target
    };
    // In the third case the hidden ones lie at 3, about 3.5 and 2, so the search has to pass over
    // three nearer candidates before it reaches the visible one at 6, index 3, which beats the one
    // at 7.
    const std::vector<Case> cases = {
        {"a later hidden one at the same distance does not win the tie", {{5, 0, 0}, {0, 0, 5}}, 0},
        {"an earlier hidden one at the same distance does not either", {{0, 0, 5}, {-5, 0, 0}}, 1},
        {"several nearer hidden ones", {{0, 0, 3}, {0.5f, 0, 3.5f}, {-7, 0, 0}, {6, 0, 0}, {0, 0, 2}}, 3},
        {"ties behind hidden ones go to the later", {{-5, 0, 0}, {0, 0, 2}, {5, 0, 0}, {0.3f, 0, 4}}, 2},
        {"all hidden", {{0, 0, 3}, {0, 0, 4}, {0.2f, 0, 9}}, -1},
        {"the nearest in sight is out of range", {{0, 0, 3}, {10.5f, 0, 0}}, -1},
    };
    std::vector<std::pair<std::int32_t, std::int32_t>> towers;  // tower, expected target
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const glm::vec3 base{100.0f * static_cast<float>(c), 0, 0};
        Wall(base + glm::vec3{0, 1, 1.5f}, {1.2f, 2, 0.2f});
        std::vector<std::int32_t> enemies;
        for (const glm::vec3& at : cases[c].Enemies) {
            enemies.push_back(Enemy(base + at));
        }
        const auto tower = Tower<RadiusAttackTypeComponent>(10.0f);
        // The tower is created at the origin and must be moved before the first frame, as the
        // single frame below does the searching for all cases at once.
        MoveTo(tower, base);
        towers.emplace_back(tower, cases[c].Expected < 0 ? -1 : enemies[static_cast<std::size_t>(cases[c].Expected)]);
    }
    Frame();
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const auto [tower, expected] = towers[c];
        if (expected < 0) {
            EXPECT_FALSE(Has<TargetComponent>(tower)) << cases[c].Name;
        } else {
            EXPECT_EQ(TargetOf(tower), Pack(expected)) << cases[c].Name;
        }
    }
}

// All three towers share one position and range, so the differences in outcome come from the lock
// and block components alone. The free tower is the control: its switch to the nearer enemy shows
// that the enemy could have been chosen by the blocked one too.
TEST_F(TargetSearchTest, LockedOriginsWaitBlockedOnesKeepTheirTargetAndOthersAreServed)
{
    const auto enemy = Enemy({3, 0, 0});
    const auto locked = Tower<RadiusAttackTypeComponent>(10.0f);
    Add<ControlLockComponent>(locked);
    const auto free = Tower<RadiusAttackTypeComponent>(10.0f);
    const auto blocked = Tower<RadiusAttackTypeComponent>(10.0f);
    Frame();
    EXPECT_FALSE(Has<TargetComponent>(locked));
    EXPECT_EQ(TargetOf(free), Pack(enemy));
    ASSERT_EQ(TargetOf(blocked), Pack(enemy));

    // A blocked cone fighter keeps its target although a nearer enemy comes, even after its re-check time.
    Add<BlockTargetComponent>(blocked);
    const auto nearer = Enemy({1, 0, 0});
    Frame();
    Frame();
    EXPECT_EQ(TargetOf(blocked), Pack(enemy));
    EXPECT_EQ(TargetOf(free), Pack(nearer));
    _world->DeleteEntity(enemy);
    Frame();
    EXPECT_TRUE(Has<TargetComponent>(blocked)) << "not even a dead target is taken away";
}

TEST_F(TargetSearchTest, TheSquareSearchGroupsEveryVisibleEnemyInRangeOnceItsTimerRunsOut)
{
    const auto a = Enemy({3, 0, 0});
    const auto hidden = Enemy({0, 0, 3});
    Wall({0, 1, 1.5f}, {2, 2, 0.2f});
    const auto b = Enemy({-2, 0, 0});
    Enemy({0, 0, -20});
    const auto tower = Tower<SquareAttackTypeComponent>(10.0f, 0.15f);
    Frame();
    ASSERT_TRUE(Has<TargetComponent>(tower));
    EXPECT_TRUE(GroupOf(tower).empty()) << "empty until the first timer runs out";
    Frame();
    Frame();
    EXPECT_EQ(GroupOf(tower), (std::vector<PackedEntity>{Pack(a), Pack(b)})) << "filter order";
    EXPECT_EQ(updates, 0) << "groups send no target update";
    (void)hidden;
}

// Enemies 3 and 5 tie at distance 2 and stay in creation order, unlike in the radius search, where
// the later one wins. With limit 3 the kept distances are 1, 2 and 2, giving indexes 1, 3, 5.
// Limit 0 still yields a group, just an empty one, and a limit above the six enemies returns them
// all.
TEST_F(TargetSearchTest, TheCapturingSearchKeepsTheNearestUpToItsLimit)
{
    const std::vector<float> distances = {5, 1, 4, 2, 3, 2};
    std::vector<std::int32_t> enemies;
    for (const float d : distances) {
        enemies.push_back(Enemy({d, 0, 0}));
    }
    struct Case {
        int Limit;
        std::vector<int> Expected;  // indexes into enemies
    };
    const std::vector<Case> cases = {{3, {1, 3, 5}}, {0, {}}, {10, {1, 3, 5, 4, 2, 0}}};
    for (const auto& c : cases) {
        const auto tower = Tower<CapturingAttackTypeComponent>(10.0f);
        Add<MultipleTargetComponent>(tower).Limit = c.Limit;
        Frame();
        std::vector<PackedEntity> expected;
        for (const int i : c.Expected) {
            expected.push_back(Pack(enemies[static_cast<std::size_t>(i)]));
        }
        EXPECT_EQ(GroupOf(tower), expected) << "limit " << c.Limit;
    }
}

TEST_F(TargetSearchTest, AGroupGoesWithItsOrigin)
{
    Enemy({3, 0, 0});
    const auto tower = Tower<SquareAttackTypeComponent>(10.0f);
    Frame();
    // The handle is taken while the tower still exists, since afterwards there is no component to
    // read it from. Being packed, it can still be asked whether its entity is alive.
    const PackedEntity group = TargetOf(tower);
    ASSERT_TRUE(group.IsAlive(_world));
    _world->DeleteEntity(tower);
    Frame();
    EXPECT_FALSE(group.IsAlive(_world));
    EXPECT_EQ(Count<AoETargetGroupComponent>(), 0);
}

} // namespace
