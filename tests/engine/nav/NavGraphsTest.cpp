/*
 * Builds navigation graphs from grids and named point roads, then checks the node lookup, masks,
 * path search and clamping made on them. A builder collects the graphs of one scene and Build
 * either yields an immutable-looking set of nodes or throws with the scene's name. Masks select
 * graphs by bit, with the grid on bit 0 and roads following in name order, and both NearestNode
 * and PathFinder look only at the masked graphs. The search reports through its result whether it
 * reached the goal or stopped short, and fills a node list owned by the caller.
 */
#include "engine/nav/NavGraphBuilder.h"
#include "engine/nav/NavGraphs.h"
#include "engine/nav/PathFinder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Engine::Nav;

namespace {

// A grid of `width` x `depth` unit cells with cell (0, 0) centred on the origin; `blocked` lists cells.
NavGraphBuilder GridBuilder(int width, int depth, std::set<std::pair<int, int>> blocked = {})
{
    NavGraphBuilder builder("TestScene");
    GridGraphSettings grid;
    // The half-cell shift puts cell centres on whole numbers. For a width of 5 the centre is 5 *
    // 0.5 - 0.5 = 2 and the grid spans -0.5 to 4.5, so the cells lie at 0 to 4. In height, centre
    // 1 and size 2 put the floor at 0.
    grid.Center = {static_cast<float>(width) * 0.5f - 0.5f, 1.0f, static_cast<float>(depth) * 0.5f - 0.5f};
    grid.Size = {static_cast<float>(width), 2.0f, static_cast<float>(depth)};
    grid.CellSize = 1.0f;
    // The set is captured by value because the builder keeps the probe after this function has
    // returned. Rounding turns the cell's centre back into its whole-number indices.
    builder.SetGrid(grid, [blocked](const glm::vec3& center, const glm::vec3&) {
        return blocked.contains({static_cast<int>(std::lround(center.x)), static_cast<int>(std::lround(center.z))});
    });
    return builder;
}

std::vector<glm::vec3> Points(const NavGraphs& graphs, const std::vector<int>& nodes)
{
    std::vector<glm::vec3> points;
    for (const int node : nodes) {
        points.push_back(graphs.World(node));
    }
    return points;
}

float Length(const std::vector<glm::vec3>& points)
{
    // Stays zero for an empty list or a single point, since the loop starts at the second one.
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += glm::distance(points[i - 1], points[i]);
    }
    return length;
}

} // namespace

TEST(NavGraphsTest, AUnionOfTwoSectionsGivesOnePathAcrossTheirMeetingEnds)
{
    NavGraphBuilder builder("Level1");
    // Added out of name order: bits follow the names, not the scene's layout.
    builder.AddPointGraph("Road_B", {{4, 0, 0}, {4, 0, 2}, {4, 0, 4}});
    // The last node is 0.05 away from the first node of Road_B. The two ends still count as
    // meeting, and the path below crosses there through both nodes.
    builder.AddPointGraph("Road_A", {{0, 0, 0}, {2, 0, 0}, {4.05f, 0, 0}});
    builder.AddPointGraph("Road_C", {{9, 0, 9}, {9, 0, 8}});
    const NavGraphs graphs = builder.Build();

    // Bit 0 belongs to the grid even though this scene has none, so the roads start at bit 1.
    EXPECT_EQ(graphs.MaskOf(NavGraphs::GridGraphName).Bits, 1u);
    EXPECT_EQ(graphs.MaskOf("Road_A").Bits, 1u << 1);
    EXPECT_EQ(graphs.MaskOf("Road_B").Bits, 1u << 2);
    EXPECT_EQ(graphs.MaskOf("Road_C").Bits, 1u << 3);
    EXPECT_TRUE(graphs.MaskOf("Road_Z").Empty());
    // Road_Z does not exist; it adds no bit and raises no error, leaving 2 | 4 = 6.
    const std::vector<std::string> road{"Road_A", "Road_B", "Road_Z"};
    const GraphMask mask = graphs.MaskFromNames(road);
    EXPECT_EQ(mask.Bits, (1u << 1) | (1u << 2));

    PathFinder finder;
    std::vector<int> nodes;
    // Neither end lies on a node. The search starts from the nearest one, (0, 0, 0), and ends at
    // (4, 0, 4); the raw points are not part of the node list.
    const auto across = finder.Find(graphs, {0, 0, 0.3f}, {4, 0, 4.2f}, mask, nodes);
    ASSERT_TRUE(across.Found);
    EXPECT_FALSE(across.Partial);
    const std::vector<glm::vec3> expected{{0, 0, 0}, {2, 0, 0}, {4.05f, 0, 0}, {4, 0, 0}, {4, 0, 2}, {4, 0, 4}};
    ASSERT_EQ(Points(graphs, nodes).size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(glm::distance(Points(graphs, nodes)[i], expected[i]), 0.0f, 1e-4f) << i;
    }
    EXPECT_EQ(graphs.Position(nodes[2]), (NodePosition{4050, 0, 0})) << "positions are thousandths";

    // A section that meets neither end cannot be reached: the path stops at the reachable node nearest to it.
    const auto apart = finder.Find(graphs, {0, 0, 0}, {9, 0, 9}, graphs.MaskOf("Road_A") | graphs.MaskOf("Road_C"), nodes);
    EXPECT_TRUE(apart.Found);
    EXPECT_TRUE(apart.Partial);
    // The third node of Road_A, (4.05, 0, 0), is the one closest to the goal among those that can
    // be reached.
    EXPECT_EQ(nodes.back(), graphs.FirstNode(graphs.FindGraph("Road_A")) + 2);
}

TEST(NavGraphsTest, NearestNodeIsTheNearestWalkableNodeOfTheMaskedGraphsOrNothing)
{
    NavGraphBuilder builder = GridBuilder(5, 5, {{2, 2}, {2, 3}, {3, 2}});
    builder.AddPointGraph("Road", {{10, 0, 0}, {12, 0, 0}});
    const NavGraphs graphs = builder.Build();
    const GraphMask grid = GraphMask::Of(NavGraphs::GridGraph);
    const GraphMask road = graphs.MaskOf("Road");

    // Node is compared just when a hit is expected, so the rows without one leave it empty.
    struct Case {
        const char* What;
        glm::vec3 Point;
        GraphMask Mask;
        bool Found;
        glm::vec3 Node;
    };
    // In the blocked-cell row the point lies in cell (2, 2). Cell (1, 2) is about 0.91 away and
    // (2, 1) about 1.10, while (2, 3) and (3, 2) are blocked as well, so (1, 0, 2) wins. In the
    // last row the road node is about 0.22 away and the nearest grid cell more than 7.
    const Case cases[] = {
        {"empty mask", {0, 0, 0}, GraphMask::None(), false, {}},
        {"a mask of no graph", {0, 0, 0}, GraphMask::Of(7), false, {}},
        {"open cell", {1.2f, 0, 0.9f}, grid, true, {1, 0, 1}},
        {"blocked cell gives a walkable neighbour", {1.9f, 0, 2.1f}, grid, true, {1, 0, 2}},
        {"outside the grid", {-7, 0, 4}, grid, true, {0, 0, 4}},
        {"road only", {1, 0, 1}, road, true, {10, 0, 0}},
        {"grid and road: the nearer wins", {11.9f, 0, 0.2f}, grid | road, true, {12, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto hit = graphs.NearestNode(c.Point, c.Mask);
        ASSERT_EQ(hit.has_value(), c.Found) << c.What;
        if (hit) {
            EXPECT_NEAR(glm::distance(hit->World(), c.Node), 0.0f, 1e-4f) << c.What;
            EXPECT_TRUE(c.Mask.Contains(hit->Graph)) << c.What;
        }
    }

    std::set<std::pair<int, int>> all;
    for (int x = 0; x < 3; ++x) {
        for (int z = 0; z < 3; ++z) {
            all.insert({x, z});
        }
    }
    EXPECT_FALSE(GridBuilder(3, 3, all).Build().NearestNode({1, 0, 1}, grid)) << "no walkable cell, no node";
}

TEST(NavGraphsTest, BuildErrorsNameTheScene)
{
    // Turns the outcome of a build into text: the error's message, or "built" when nothing was
    // thrown.
    const auto message = [](const NavGraphBuilder& builder) {
        try {
            (void)builder.Build();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("built");
    };

    // 31 roads and the grid's reserved bit fill a 32-bit mask exactly, so this is the largest
    // scene that builds.
    NavGraphBuilder thirtyOne("Level7");
    for (int i = 0; i < 31; ++i) {
        thirtyOne.AddPointGraph("Road_" + std::to_string(i), {{static_cast<float>(i), 0, 0}});
    }
    EXPECT_EQ(message(thirtyOne), "built");
    // Names sort as text, so "Road_9" comes after "Road_30" and takes the last bit, 31.
    EXPECT_EQ(thirtyOne.Build().MaskOf("Road_9").Bits, 1u << 31) << "names order the bits: Road_9 sorts last";

    // Works on a copy, so the full but valid builder stays as it was and one more road is the sole
    // difference.
    NavGraphBuilder thirtyTwo = thirtyOne;
    thirtyTwo.AddPointGraph("Road_31", {{0, 0, 1}});
    EXPECT_NE(message(thirtyTwo).find("Scene 'Level7' has 32 road graphs"), std::string::npos) << message(thirtyTwo);

    NavGraphBuilder twice("Level7");
    twice.AddPointGraph("Road", {{0, 0, 0}});
    twice.AddPointGraph("Road", {{1, 0, 0}});
    EXPECT_NE(message(twice).find("Scene 'Level7' has two navigation graphs named 'Road'"), std::string::npos);

    NavGraphBuilder flat("Level7");
    // The grid has no depth, so it could not hold a cell; the builder after it has a cell size of
    // zero, by which the extent cannot be divided.
    flat.SetGrid(GridGraphSettings{{0, 0, 0}, {10, 1, 0}, 1.0f}, {});
    EXPECT_NE(message(flat).find("Scene 'Level7'"), std::string::npos);
    NavGraphBuilder noCell("Level7");
    noCell.SetGrid(GridGraphSettings{{0, 0, 0}, {10, 1, 10}, 0.0f}, {});
    EXPECT_NE(message(noCell).find("cell size"), std::string::npos);
}

TEST(NavGraphsTest, AStarFindsAsCheapAPathAsTheZeroHeuristicAroundAWallWithoutCuttingCorners)
{
    // A wall along x = 5 from z = 0 to z = 8 with its gap at the top.
    std::set<std::pair<int, int>> wall;
    // The grid is ten cells deep, so blocking z = 0 to 8 leaves (5, 9) as the one way through.
    for (int z = 0; z <= 8; ++z) {
        wall.insert({5, z});
    }
    const NavGraphs graphs = GridBuilder(12, 10, wall).Build();
    const GraphMask grid = GraphMask::Of(NavGraphs::GridGraph);
    PathFinder finder;
    std::vector<int> astar;
    std::vector<int> zero;
    const auto a = finder.Find(graphs, {1, 0, 1}, {10, 0, 1}, grid, astar, Heuristic::Distance);
    // With a zero heuristic the search spreads evenly by cost and is sure to find a cheapest path,
    // which makes it the yardstick. Lengths are compared rather than nodes, because several paths
    // may be equally short. The lower Expanded count shows that the distance heuristic really
    // narrowed the search.
    const auto d = finder.Find(graphs, {1, 0, 1}, {10, 0, 1}, grid, zero, Heuristic::Zero);
    ASSERT_TRUE(a.Found);
    ASSERT_TRUE(d.Found);
    EXPECT_FALSE(a.Partial);
    EXPECT_NEAR(Length(Points(graphs, astar)), Length(Points(graphs, zero)), 1e-3f);
    EXPECT_LT(a.Expanded, d.Expanded);

    for (std::size_t i = 0; i < astar.size(); ++i) {
        const glm::vec3 p = graphs.World(astar[i]);
        EXPECT_TRUE(graphs.Walkable(astar[i]));
        if (i > 0) {
            const glm::vec3 q = graphs.World(astar[i - 1]);
            ASSERT_LE(glm::distance(p, q), std::sqrt(2.0f) + 1e-3f) << "neighbours only";
            if (p.x != q.x && p.z != q.z) {
                // A diagonal step needs both cells beside it open.
                EXPECT_TRUE(graphs.Walkable(graphs.GridNodeAt({p.x, 0, q.z})));
                EXPECT_TRUE(graphs.Walkable(graphs.GridNodeAt({q.x, 0, p.z})));
            }
        }
    }

    // The same search twice gives the same path, also after other searches in between.
    std::vector<int> again;
    (void)finder.Find(graphs, {10, 0, 8}, {0, 0, 0}, grid, again);
    (void)finder.Find(graphs, {1, 0, 1}, {10, 0, 1}, grid, again);
    // Whole node lists are compared: equal-cost ties must be settled the same way whatever this
    // finder searched before. The fresh finder below rules out that leftover state decides them.
    EXPECT_EQ(again, astar);
    PathFinder other;
    (void)other.Find(graphs, {1, 0, 1}, {10, 0, 1}, grid, again);
    EXPECT_EQ(again, astar);
}

TEST(NavGraphsTest, ConstrainToGridKeepsAPointOverAWalkableCell)
{
    const NavGraphs graphs = GridBuilder(4, 4, {{3, 3}}).Build();
    struct Case {
        glm::vec3 Point;
        glm::vec3 Expected;
    };
    // The grid ends at x = 3.5, and the clamp stops 0.0005 short of an edge, at 3.4995. For the
    // blocked cell (3, 3), moving from x = 3.0 into cell (2, 3) takes about 0.5, while moving from
    // z = 3.2 into (3, 2) would take about 0.7, so x changes and z stays. Height is kept.
    const Case cases[] = {
        {{1.2f, 0.5f, 2.3f}, {1.2f, 0.5f, 2.3f}},    // inside, untouched
        {{9.0f, 0.5f, 1.0f}, {3.4995f, 0.5f, 1.0f}}, // beyond +X: onto the border cell's edge
        {{3.0f, 0.0f, 3.2f}, {2.4995f, 0.0f, 3.2f}}, // over the blocked cell: into the nearest open one
    };
    for (const Case& c : cases) {
        const glm::vec3 result = graphs.ConstrainToGrid(c.Point);
        EXPECT_NEAR(glm::distance(result, c.Expected), 0.0f, 1e-3f) << c.Point.x << "," << c.Point.z;
        // The tolerance above is wider than the 0.0005 inset, so this lookup is what proves the
        // result lies inside a cell and not on its outer edge.
        const int node = graphs.GridNodeAt(result);
        ASSERT_GE(node, 0);
        EXPECT_TRUE(graphs.Walkable(node));
    }
}
