/*
 * Turns the settings and node lists handed to the builder into one NavGraphs, where nodes sit in
 * shared arrays, graph after graph. Build checks the names first, then lays down the grid cells,
 * then the point graphs in name order, then the joins between section ends. Links are gathered in
 * a temporary list along the way and packed by start node at the end, once every node has its
 * index. The grid has to come first: its link code and NavGraphs both count on its nodes starting
 * at index 0.
 */
#include "engine/nav/NavGraphBuilder.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine::Nav {

namespace {

// More cells than this is a mistake in the settings, not a level.
constexpr long long MaxGridCells = 4'000'000;

// One directed link while the graphs are being built. The packed list drops From, because a link's
// place in that list already tells which node it leaves.
struct Edge {
    int From;
    int To;
    float Cost;
};

} // namespace

// Nothing is checked here; Build validates the settings. A second call replaces the first grid,
// and an empty `blocked` leaves every cell walkable.
void NavGraphBuilder::SetGrid(const GridGraphSettings& settings, BlockedTest blocked)
{
    _hasGrid = true;
    _grid = settings;
    _blocked = std::move(blocked);
}

void NavGraphBuilder::AddPointGraph(std::string name, std::vector<glm::vec3> nodes)
{
    _pointGraphs.push_back(PointGraph{std::move(name), std::move(nodes)});
}

// Reads the inputs without changing them, so it can run again. It throws before returning
// anything, so a caller never gets a half-built set.
NavGraphs NavGraphBuilder::Build() const
{
    const std::string where = fmt::format("[Navigation] Scene '{}'", _sceneName);
    if (_pointGraphs.size() > static_cast<std::size_t>(NavGraphs::MaxGraphs - 1)) {
        throw std::runtime_error(fmt::format("{} has {} road graphs; a graph mask holds at most {} besides the grid graph",
                                             where, _pointGraphs.size(), NavGraphs::MaxGraphs - 1));
    }
    // Pointers are sorted instead of the graphs, which avoids copying node lists and leaves the
    // order of registration alone.
    std::vector<const PointGraph*> ordered;
    for (const auto& graph : _pointGraphs) {
        ordered.push_back(&graph);
    }
    std::sort(ordered.begin(), ordered.end(), [](const PointGraph* a, const PointGraph* b) { return a->Name < b->Name; });
    // After sorting, equal names are neighbours, so comparing each with the one before finds every
    // duplicate. The grid's own name is reserved even when the scene has no grid.
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (ordered[i]->Name == NavGraphs::GridGraphName || (i > 0 && ordered[i]->Name == ordered[i - 1]->Name)) {
            throw std::runtime_error(fmt::format("{} has two navigation graphs named '{}'", where, ordered[i]->Name));
        }
    }

    NavGraphs graphs;
    std::vector<Edge> edges;
    const auto addNode = [&graphs](const glm::vec3& world, int graph, bool walkable) {
        const NodePosition position = NodePosition::FromWorld(world);
        graphs._positions.push_back(position);
        // The world point is read back from the stored position, so distances measured here agree
        // with what NodeHit::World gives.
        graphs._world.push_back(position.ToWorld());
        graphs._graphOf.push_back(static_cast<std::uint8_t>(graph));
        graphs._walkable.push_back(walkable ? 1 : 0);
    };
    const auto link = [&edges](int a, int b, float cost) {
        edges.push_back(Edge{a, b, cost});
        edges.push_back(Edge{b, a, cost});
    };

    if (_hasGrid) {
        const float cell = _grid.CellSize;
        // The negated comparisons also turn away NaN, which a plain `<= 0` would let through. A
        // height of zero is allowed and tests a flat box.
        if (!(cell > 0.0f) || !(_grid.Size.x > 0.0f) || !(_grid.Size.z > 0.0f) || !(_grid.Size.y >= 0.0f)) {
            throw std::runtime_error(fmt::format("{}: the grid graph needs a positive size and cell size (size {}x{}x{}, cell {})",
                                                 where, _grid.Size.x, _grid.Size.y, _grid.Size.z, cell));
        }
        // A part cell counts as a whole one, and the small slack absorbs float error. Size 7 with
        // cell 0.7 divides to about 10.0000002, which would round up to 11 cells; less 1e-4 it
        // gives 10.
        const double width = std::ceil(static_cast<double>(_grid.Size.x) / cell - 1e-4);
        const double depth = std::ceil(static_cast<double>(_grid.Size.z) / cell - 1e-4);
        // The product is compared as a double, before any node is allocated.
        if (width * depth > static_cast<double>(MaxGridCells)) {
            throw std::runtime_error(fmt::format("{}: the grid graph would have {} cells, more than {}", where,
                                                 width * depth, MaxGridCells));
        }
        GridLayout& layout = graphs._grid;
        layout.CellSize = cell;
        // The slack can bring a very thin area down to 0 cells, so at least one is kept.
        layout.Width = std::max(1, static_cast<int>(width));
        layout.Depth = std::max(1, static_cast<int>(depth));
        const float floor = _grid.Center.y - _grid.Size.y * 0.5f;
        // Cells are laid from the lowest corner, so a part cell sticks out on the +X or +Z side.
        // With centre 0, size 10.5 and cell 1, the first centre is -4.75 and the 11 cells span
        // -5.25 to 5.75.
        layout.FirstCellCenter = glm::vec3{_grid.Center.x - _grid.Size.x * 0.5f + cell * 0.5f, floor,
                                           _grid.Center.z - _grid.Size.z * 0.5f + cell * 0.5f};
        // The tested box is a hair smaller than the cell, so a collider that only touches a cell's side
        // does not block the neighbour as well.
        const glm::vec3 half{cell * 0.5f * 0.98f, _grid.Size.y * 0.5f, cell * 0.5f * 0.98f};
        // Row by row along X: this order makes the node index z * Width + x, which the links below
        // and GridNodeAt rely on.
        for (int z = 0; z < layout.Depth; ++z) {
            for (int x = 0; x < layout.Width; ++x) {
                const glm::vec3 center = layout.FirstCellCenter + glm::vec3{static_cast<float>(x) * cell, 0.0f,
                                                                            static_cast<float>(z) * cell};
                // The node lies on the floor, but the box is tested around the area's middle
                // height so that it spans the full Size.y.
                const bool blocked = _blocked && _blocked(glm::vec3{center.x, _grid.Center.y, center.z}, half);
                addNode(center, NavGraphs::GridGraph, !blocked);
                graphs._walkableGridNodes += blocked ? 0 : 1;
            }
        }
        graphs._nodeCount[0] = layout.Width * layout.Depth;
        const float diagonal = cell * std::sqrt(2.0f);
        // Cells off the border count as not walkable, so the link code needs no border checks of
        // its own.
        const auto walkable = [&](int x, int z) {
            return x >= 0 && z >= 0 && x < layout.Width && z < layout.Depth &&
                   graphs._walkable[static_cast<std::size_t>(z * layout.Width + x)] != 0;
        };
        for (int z = 0; z < layout.Depth; ++z) {
            for (int x = 0; x < layout.Width; ++x) {
                if (!walkable(x, z)) {
                    continue;
                }
                const int node = z * layout.Width + x;
                // Each link once, towards +X, +Z and the two diagonals ahead; link() adds both directions.
                if (walkable(x + 1, z)) {
                    link(node, node + 1, cell);
                }
                if (walkable(x, z + 1)) {
                    link(node, node + layout.Width, cell);
                }
                if (walkable(x + 1, z + 1) && walkable(x + 1, z) && walkable(x, z + 1)) {
                    link(node, node + layout.Width + 1, diagonal);
                }
                // This diagonal runs to the previous column of the next row: with Width 10, node
                // 23 at (3, 2) links to 32 at (2, 3).
                if (walkable(x - 1, z + 1) && walkable(x - 1, z) && walkable(x, z + 1)) {
                    link(node, node + layout.Width - 1, diagonal);
                }
            }
        }
    }
    // Blocked cells are nodes too, so a grid without one walkable cell still counts as non-empty.
    if (graphs._nodeCount[0] > 0) {
        graphs._nonEmpty |= GraphMask::Of(NavGraphs::GridGraph);
    }

    for (const PointGraph* source : ordered) {
        // Both values must be read before the pushes below, which change the counts they come
        // from.
        const int graph = graphs.GraphCount();
        const int first = graphs.NodeCount();
        graphs._names.push_back(source->Name);
        graphs._firstNode.push_back(first);
        graphs._nodeCount.push_back(static_cast<int>(source->Nodes.size()));
        for (const auto& point : source->Nodes) {
            addNode(point, graph, true);
        }
        // Starting at the second node means a section of one node, or none, gets no links.
        for (int i = first + 1; i < graphs.NodeCount(); ++i) {
            link(i - 1, i, glm::distance(graphs._world[static_cast<std::size_t>(i - 1)],
                                         graphs._world[static_cast<std::size_t>(i)]));
        }
        if (!source->Nodes.empty()) {
            graphs._nonEmpty |= GraphMask::Of(graph);
        }
    }

    // Sections meet end to end: first or last node of one within the join distance of either end of another.
    const float join = std::max(0.0f, _joinDistance);
    // Starting at 1 leaves out the grid, so no link joins it to a road section. Each pair comes up
    // once, and a section's own two ends are never joined to each other.
    for (int a = 1; a < graphs.GraphCount(); ++a) {
        for (int b = a + 1; b < graphs.GraphCount(); ++b) {
            if (graphs.NodeCountOf(a) == 0 || graphs.NodeCountOf(b) == 0) {
                continue;
            }
            const int endsA[] = {graphs.FirstNode(a), graphs.FirstNode(a) + graphs.NodeCountOf(a) - 1};
            const int endsB[] = {graphs.FirstNode(b), graphs.FirstNode(b) + graphs.NodeCountOf(b) - 1};
            // A section of one node has the same node at both ends; looking at it once avoids
            // double links.
            for (std::size_t i = 0; i < (endsA[0] == endsA[1] ? 1u : 2u); ++i) {
                for (std::size_t j = 0; j < (endsB[0] == endsB[1] ? 1u : 2u); ++j) {
                    const float distance = glm::distance(graphs.World(endsA[i]), graphs.World(endsB[j]));
                    if (distance <= join) {
                        link(endsA[i], endsB[j], distance);
                    }
                }
            }
        }
    }

    // The compact edge list: each node's links in the order they were made, which keeps searches repeatable.
    const std::size_t nodes = graphs._positions.size();
    // Counts go one slot to the right, so that the running sum turns them into start offsets. For
    // a chain of three nodes the counts 0, 1, 2, 1 become 0, 1, 3, 4, and node 1 owns links 1 and
    // 2.
    graphs._edgeStart.assign(nodes + 1, 0);
    for (const Edge& edge : edges) {
        ++graphs._edgeStart[static_cast<std::size_t>(edge.From) + 1];
    }
    for (std::size_t i = 0; i < nodes; ++i) {
        graphs._edgeStart[i + 1] += graphs._edgeStart[i];
    }
    graphs._edges.resize(edges.size());
    // A copy of the starts serves as write cursors, one per node, so that _edgeStart itself stays
    // intact. The last entry is the total and belongs to no node.
    std::vector<int> fill(graphs._edgeStart.begin(), graphs._edgeStart.end() - 1);
    for (const Edge& edge : edges) {
        const auto slot = static_cast<std::size_t>(fill[static_cast<std::size_t>(edge.From)]++);
        graphs._edges[slot] = NavGraphs::Edge{edge.To, edge.Cost};
    }
    return graphs;
}

} // namespace Engine::Nav
