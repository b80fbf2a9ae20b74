/*
 * Answers lookups on the finished graphs: names to masks, points to grid cells, and points to the
 * nearest walkable node. Grid queries work out a cell from the layout and search outwards from it,
 * while point graphs are scanned node by node. Both feed their candidates through Keep, so ties
 * are settled the same way everywhere. ConstrainToGrid builds on the two grid queries, and nothing
 * here changes the graphs after construction.
 */
#include "engine/nav/NavGraphs.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Nav {

namespace {

// Squared distances order the same way as real ones, so comparing them saves the square root.
float SqrDistance(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// Keeps the better of two hits: the nearer one, and on a tie the lower node index, so that a query
// answers the same whatever order the graphs were scanned in.
void Keep(std::optional<NodeHit>& best, int node, int graph, const NodePosition& position, float sqr)
{
    if (!best || sqr < best->SqrDistance || (sqr == best->SqrDistance && node < best->Node)) {
        best = NodeHit{node, graph, position, sqr};
    }
}

} // namespace

// Graph 0 exists from the start with no nodes, so indexing it is valid even in an empty set.
// _edgeStart holds one entry more than there are nodes, hence the single 0.
NavGraphs::NavGraphs()
{
    _names.emplace_back(GridGraphName);
    _firstNode.push_back(0);
    _nodeCount.push_back(0);
    _edgeStart.push_back(0);
}

int NavGraphs::FindGraph(std::string_view name) const
{
    for (std::size_t i = 0; i < _names.size(); ++i) {
        if (_names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

GraphMask NavGraphs::MaskOf(std::string_view name) const
{
    const int graph = FindGraph(name);
    return graph < 0 ? GraphMask::None() : GraphMask::Of(graph);
}

GraphMask NavGraphs::MaskFromNames(std::span<const std::string> names) const
{
    GraphMask mask = GraphMask::None();
    for (const auto& name : names) {
        mask |= MaskOf(name);
    }
    return mask;
}

int NavGraphs::GridNodeAt(const glm::vec3& point) const
{
    if (_grid.Empty()) {
        return -1;
    }
    const float half = _grid.CellSize * 0.5f;
    // Measured from the low edge of cell 0, not its centre, so the whole part is the cell index.
    // With the first centre at 0.5 and cell size 1, x = 2.3 gives 2.3 and so cell 2.
    const float fx = (point.x - (_grid.FirstCellCenter.x - half)) / _grid.CellSize;
    const float fz = (point.z - (_grid.FirstCellCenter.z - half)) / _grid.CellSize;
    // This must come before the casts, which cut towards zero and would turn -0.5 into cell 0. NaN
    // fails the test as well.
    if (!(fx >= 0.0f && fz >= 0.0f)) {
        return -1;
    }
    const int x = static_cast<int>(fx);
    const int z = static_cast<int>(fz);
    if (x >= _grid.Width || z >= _grid.Depth) {
        return -1;
    }
    return _firstNode[GridGraph] + z * _grid.Width + x;
}

// Searches square rings of cells around the one closest to the point, and stops when no farther
// ring can hold a better node.
std::optional<NodeHit> NavGraphs::NearestGridNode(const glm::vec3& point) const
{
    if (_grid.Empty() || _walkableGridNodes == 0) {
        return std::nullopt;
    }
    const float cell = _grid.CellSize;
    const auto clampIndex = [](float value, int count) {
        // Points before the first centre, and NaN, start at index 0.
        if (!(value > 0.0f)) {
            return 0;
        }
        return std::min(count - 1, static_cast<int>(std::lround(value)));
    };
    const int cx = clampIndex((point.x - _grid.FirstCellCenter.x) / cell, _grid.Width);
    const int cz = clampIndex((point.z - _grid.FirstCellCenter.z) / cell, _grid.Depth);
    const int first = _firstNode[GridGraph];
    std::optional<NodeHit> best;
    const auto visit = [&](int x, int z) {
        const int node = first + z * _grid.Width + x;
        if (_walkable[static_cast<std::size_t>(node)] != 0) {
            Keep(best, node, GridGraph, _positions[static_cast<std::size_t>(node)],
                 SqrDistance(point, _world[static_cast<std::size_t>(node)]));
        }
    };
    // From any start cell the farthest one is at most max(Width, Depth) - 1 rings away, so the
    // whole grid is covered if need be.
    const int rings = std::max(_grid.Width, _grid.Depth);
    for (int r = 0; r <= rings; ++r) {
        // Every cell centre of ring r lies at least (r - 1/2) cells from the point along one axis, even
        // when the point is outside the grid (the start cell is then on the border nearest to it).
        const float bound = r == 0 ? 0.0f : (static_cast<float>(r) - 0.5f) * cell;
        // With cell size 2, ring 3 has a bound of 5: a best hit at squared distance 20 ends the
        // search, but one at exactly 25 goes on, as a tie may have a lower index. The point's
        // height above the floor counts in the hit but not in the bound, so a high point scans
        // more rings.
        if (best && bound * bound > best->SqrDistance) {
            break;
        }
        if (r == 0) {
            visit(cx, cz);
            continue;
        }
        const int x0 = std::max(0, cx - r);
        const int x1 = std::min(_grid.Width - 1, cx + r);
        for (const int z : {cz - r, cz + r}) {
            if (z >= 0 && z < _grid.Depth) {
                for (int x = x0; x <= x1; ++x) {
                    visit(x, z);
                }
            }
        }
        // The two rows above already covered the corners, so the columns leave them out.
        const int z0 = std::max(0, cz - r + 1);
        const int z1 = std::min(_grid.Depth - 1, cz + r - 1);
        for (const int x : {cx - r, cx + r}) {
            if (x >= 0 && x < _grid.Width) {
                for (int z = z0; z <= z1; ++z) {
                    visit(x, z);
                }
            }
        }
    }
    return best;
}

// Grid nodes have the lowest indices, so on an equal distance the grid wins over a road section.
std::optional<NodeHit> NavGraphs::NearestNode(const glm::vec3& point, GraphMask mask) const
{
    std::optional<NodeHit> best;
    if (mask.Contains(GridGraph)) {
        best = NearestGridNode(point);
    }
    for (int graph = 1; graph < GraphCount(); ++graph) {
        if (!mask.Contains(graph)) {
            continue;
        }
        const int begin = _firstNode[static_cast<std::size_t>(graph)];
        const int end = begin + _nodeCount[static_cast<std::size_t>(graph)];
        for (int node = begin; node < end; ++node) {
            if (_walkable[static_cast<std::size_t>(node)] != 0) {
                Keep(best, node, graph, _positions[static_cast<std::size_t>(node)],
                     SqrDistance(point, _world[static_cast<std::size_t>(node)]));
            }
        }
    }
    return best;
}

glm::vec3 NavGraphs::ConstrainToGrid(const glm::vec3& point) const
{
    const int node = GridNodeAt(point);
    // Being inside the grid is not enough: a point over a blocked cell is moved too.
    if (node >= 0 && Walkable(node)) {
        return point;
    }
    const auto nearest = NearestGridNode(point);
    if (!nearest) {
        return point;
    }
    // A hair inside the cell, so that the constrained point maps back to that same cell.
    const float half = _grid.CellSize * 0.5f * 0.999f;
    const glm::vec3& center = World(nearest->Node);
    // If the nearest walkable cell of size 1 is centred at x = 2.5, a point at 3.4 moves to
    // 2.9995, while a coordinate already within the cell's span stays as it is.
    return glm::vec3{std::clamp(point.x, center.x - half, center.x + half), point.y,
                     std::clamp(point.z, center.z - half, center.z + half)};
}

} // namespace Engine::Nav
