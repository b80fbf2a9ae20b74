#pragma once

#include "engine/nav/GraphMask.h"
#include "engine/nav/NodePosition.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Nav {

// The grid graph's layout: Width x Depth square cells over the ground, node (x, z) at the centre of its
// cell, every node at the same height.
struct GridLayout {
    glm::vec3 FirstCellCenter{0.0f};  // the centre of cell (0, 0), the cell at the lowest X and Z
    float CellSize = 1.0f;
    int Width = 0;  // cells along X
    int Depth = 0;  // cells along Z

    bool Empty() const { return Width <= 0 || Depth <= 0; }
};

// A node found by a query: its index in the graph set, its graph and its position.
struct NodeHit {
    int Node = -1;
    int Graph = -1;
    NodePosition Position;
    float SqrDistance = 0.0f;  // squared world distance from the queried point

    glm::vec3 World() const { return Position.ToWorld(); }
};

// The navigation graphs of the loaded level, immutable once built (NavGraphBuilder makes them): graph 0
// is the grid graph over open ground ("Grid"), graphs 1.. are point graphs, one per road section, named
// by its graph id. Every node of every graph lives in one array, graph after graph, with its links in a
// compact edge list; links may join nodes of two graphs (where two road sections meet), and a search
// only ever walks the nodes of the graphs in its mask.
class NavGraphs {
public:
    static constexpr int GridGraph = 0;
    static constexpr int MaxGraphs = 32;
    static constexpr std::string_view GridGraphName = "Grid";

    NavGraphs();

    [[nodiscard]] int GraphCount() const { return static_cast<int>(_names.size()); }
    const std::string& GraphName(int graph) const { return _names[static_cast<std::size_t>(graph)]; }
    // The graph's index, or -1 for a name no graph carries (names compare exactly).
    [[nodiscard]] int FindGraph(std::string_view name) const;
    // The mask of the named graph; empty for an unknown name.
    [[nodiscard]] GraphMask MaskOf(std::string_view name) const;
    // The union of the named graphs' masks, starting from the empty mask; unknown names add nothing.
    [[nodiscard]] GraphMask MaskFromNames(std::span<const std::string> names) const;
    // The graphs that have at least one node.
    GraphMask NonEmptyGraphs() const { return _nonEmpty; }

    [[nodiscard]] int NodeCount() const { return static_cast<int>(_positions.size()); }
    const NodePosition& Position(int node) const { return _positions[static_cast<std::size_t>(node)]; }
    const glm::vec3& World(int node) const { return _world[static_cast<std::size_t>(node)]; }
    int GraphOf(int node) const { return _graphOf[static_cast<std::size_t>(node)]; }
    bool Walkable(int node) const { return _walkable[static_cast<std::size_t>(node)] != 0; }
    // The nodes of one graph are [FirstNode(g), FirstNode(g) + NodeCountOf(g)).
    int FirstNode(int graph) const { return _firstNode[static_cast<std::size_t>(graph)]; }
    int NodeCountOf(int graph) const { return _nodeCount[static_cast<std::size_t>(graph)]; }

    // A node's links: targets and costs (world units) of [EdgeBegin(n), EdgeEnd(n)).
    int EdgeBegin(int node) const { return _edgeStart[static_cast<std::size_t>(node)]; }
    int EdgeEnd(int node) const { return _edgeStart[static_cast<std::size_t>(node) + 1]; }
    int EdgeTarget(int edge) const { return _edges[static_cast<std::size_t>(edge)].Target; }
    float EdgeCost(int edge) const { return _edges[static_cast<std::size_t>(edge)].Cost; }

    const GridLayout& Grid() const { return _grid; }
    // The grid node whose cell holds the point (by X and Z), or -1 outside the grid.
    [[nodiscard]] int GridNodeAt(const glm::vec3& point) const;

    // The nearest walkable node of the graphs in `mask` (by world distance), or nothing when the masked
    // graphs have no walkable node.
    [[nodiscard]] std::optional<NodeHit> NearestNode(const glm::vec3& point, GraphMask mask) const;
    // The point itself when it lies over a walkable grid cell; otherwise the closest point (on the ground
    // plane, keeping its height) inside the walkable cell nearest to it. Without a walkable cell: the point.
    [[nodiscard]] glm::vec3 ConstrainToGrid(const glm::vec3& point) const;

private:
    friend class NavGraphBuilder;

    std::vector<std::string> _names;
    std::vector<int> _firstNode;
    std::vector<int> _nodeCount;
    GraphMask _nonEmpty;
    GridLayout _grid;
    int _walkableGridNodes = 0;

    std::vector<NodePosition> _positions;
    std::vector<glm::vec3> _world;
    std::vector<std::uint8_t> _graphOf;
    std::vector<std::uint8_t> _walkable;
    std::vector<int> _edgeStart;
    struct Edge {
        int Target;
        float Cost;
    };
    std::vector<Edge> _edges;

    std::optional<NodeHit> NearestGridNode(const glm::vec3& point) const;
};

} // namespace Engine::Nav
