// Road geometry of the enemies' navigation: nearest road points, the road ahead of a steering target and the
// closeness test against a cached road.
#include "battle/AggressiveDataComponent.h"
#include "battle/CachePathComponent.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationHelper.h"
#include "engine/ecs/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/PathSearcher.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Orv::Battle::NavigationHelper;
using V = glm::vec3;

// One row of the table below; the name is printed on failure to tell which row broke.
struct TrimCase {
    const char* Name;
    std::vector<V> Nodes;
    V Steering;
    std::vector<V> Expected;
};

TEST(NavigationHelper, TrimKeepsTheRoadAfterTheFirstOfTheTwoNearestPoints)
{
    // In the third row, steering at 1.4 has the points 1 and 2 nearest, with squared distances
    // 0.16 and 0.36. The earlier of them, 1, is dropped with what lies before it, leaving 2 and 3.
    // In the last row the distinct points are 0, 1 and 2, and the cut falls after 0. A road with
    // one distinct point is kept whole.
    const std::vector<TrimCase> cases = {
        {"empty path", {}, V{0, 0, 0}, {}},
        {"one distinct point", {V{1, 0, 0}, V{1, 0, 0}}, V{5, 0, 0}, {V{1, 0, 0}}},
        {"steering between two points", {V{0, 0, 0}, V{1, 0, 0}, V{2, 0, 0}, V{3, 0, 0}}, V{1.4f, 0, 0},
         {V{2, 0, 0}, V{3, 0, 0}}},
        {"steering at the start", {V{0, 0, 0}, V{1, 0, 0}, V{2, 0, 0}}, V{-1, 0, 0}, {V{1, 0, 0}, V{2, 0, 0}}},
        {"repeated points are kept once", {V{0, 0, 0}, V{1, 0, 0}, V{2, 0, 0}, V{2, 0, 0}, V{1, 0, 0}}, V{0.1f, 0, 0},
         {V{1, 0, 0}, V{2, 0, 0}}},
    };
    for (const auto& c : cases) {
        const auto trimmed = NavigationHelper::TrimPathNodes(c.Nodes, c.Steering);
        // The sizes must match before the loop indexes both lists.
        ASSERT_EQ(trimmed.size(), c.Expected.size()) << c.Name;
        for (std::size_t i = 0; i < trimmed.size(); ++i) {
            EXPECT_TRUE(NavigationHelper::SamePoint(trimmed[i], c.Expected[i])) << c.Name << " point " << i;
        }
    }
}

// From x = 3 the squared distances along the road are 9, 9, 1 and 49, so 4 is nearest and the
// origin second. SqrMag holds the squared distance, not the length.
TEST(NavigationHelper, ClosestNodesSkipConsecutiveRepeatsAndReportMissingSlots)
{
    const std::vector<V> road = {V{0, 0, 0}, V{0, 0, 0}, V{4, 0, 0}, V{10, 0, 0}};
    const auto [nearest, second] = NavigationHelper::PathClosestNodes(road, V{3, 0, 0});
    EXPECT_FLOAT_EQ(nearest.SqrMag, 1.0f);
    EXPECT_TRUE(NavigationHelper::SamePoint(nearest.Position, V{4, 0, 0}));
    EXPECT_FLOAT_EQ(second.SqrMag, 9.0f);

    const std::vector<V> single = {V{2, 0, 0}};
    // With a single point the second slot stays unfilled, and callers must ask Found before using
    // it.
    const auto [only, none] = NavigationHelper::PathClosestNodes(single, V{0, 0, 0});
    EXPECT_TRUE(only.Found());
    EXPECT_FALSE(none.Found());
}

class CloseToPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        auto& object = Engine::Scene::GameObject::Create("Enemy");
        object.AddComponent<Engine::Nav::PathSearcher>();
        agent = &object.AddComponent<Engine::Nav::NavAgent>();
        enemy = world->NewEntity();
        world->GetStore<Orv::Battle::NavigationComponent>().Add(enemy).Agent.Reset(agent);
        // Distances in the tests below are judged against this allowance of 1.
        world->GetStore<Orv::Battle::AggressiveDataComponent>().Add(enemy).AllowableDistanceFromPath = 1.0f;
        world->GetStore<Orv::Battle::CachePathComponent>().Add(enemy);
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    // Replaces both the agent's position and the cached road, so each call is independent of the
    // one before. The position comes from the agent's transform, not from a component value.
    bool CloseAt(const V& position, std::vector<V> road)
    {
        agent->GetTransform().SetPosition(position);
        world->GetStore<Orv::Battle::CachePathComponent>().Get(enemy).OrderedNodes = std::move(road);
        return NavigationHelper::IsCloseToPath(world.get(), enemy);
    }

    std::shared_ptr<Engine::Ecs::World> world = Engine::Ecs::World::Create();
    Engine::Nav::NavAgent* agent = nullptr;
    std::int32_t enemy = 0;
};

// The road runs along the x axis, so z is the distance from its line. The last case lies 0.5 from
// that line, within the allowance, yet about 3.04 from the road's first point: nearness to the
// endless line alone does not count once the position is past the end.
TEST_F(CloseToPath, MeasuresToTheLineThroughTheTwoNearestRoadPoints)
{
    const std::vector<V> road = {V{0, 0, 0}, V{10, 0, 0}, V{20, 0, 0}};
    EXPECT_FALSE(CloseAt(V{5, 0, 0}, {})) << "an empty cache is never close";
    EXPECT_TRUE(CloseAt(V{5, 0, 0.9f}, road)) << "beside the segment, 0.9 from it";
    EXPECT_FALSE(CloseAt(V{5, 0, 1.1f}, road));
    EXPECT_TRUE(CloseAt(V{10.5f, 0, 0}, road)) << "within the radius of the nearest point";
    EXPECT_FALSE(CloseAt(V{-3, 0, 0.5f}, road)) << "beyond the road's first point, away from the second";
}

// The enemy stands exactly 2 away: a limit of 2 excludes it and 2.01 admits it.
TEST_F(CloseToPath, InDistanceIsStrict)
{
    agent->GetTransform().SetPosition(V{2, 0, 0});
    EXPECT_FALSE(NavigationHelper::IsInDistance(world.get(), enemy, V{0, 0, 0}, 2.0f));
    EXPECT_TRUE(NavigationHelper::IsInDistance(world.get(), enemy, V{0, 0, 0}, 2.01f));
}

} // namespace
