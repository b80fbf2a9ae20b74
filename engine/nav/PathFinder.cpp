#include "engine/nav/PathFinder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace Engine::Nav {

namespace {

// The heap's order: the lowest F on top; on equal F the deeper node (higher G), then the lower index.
// F and G are never negative, so their bit patterns order as the values do and one 64-bit key holds both.
struct Later {
    template <typename T>
    bool operator()(const T& a, const T& b) const
    {
        return a.Key != b.Key ? a.Key > b.Key : a.Node > b.Node;
    }
};

std::uint64_t KeyOf(float f, float g)
{
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32) |
           (0xFFFFFFFFu - std::bit_cast<std::uint32_t>(g));
}

} // namespace

void PathFinder::Prepare(const NavGraphs& graphs)
{
    const auto count = static_cast<std::size_t>(graphs.NodeCount());
    if (_sized != &graphs || _sizedNodes != graphs.NodeCount()) {
        _state.assign(count, NodeState{0.0f, -1, 0, 0});
        _search = 0;
        _sized = &graphs;
        _sizedNodes = graphs.NodeCount();
    }
    if (++_search == 0) {
        std::fill(_state.begin(), _state.end(), NodeState{0.0f, -1, 0, 0});
        _search = 1;
    }
    _open.clear();
}

PathFinderResult PathFinder::Find(const NavGraphs& graphs, const glm::vec3& start, const glm::vec3& end, GraphMask mask,
                                  std::vector<int>& nodes, Heuristic heuristic)
{
    nodes.clear();
    PathFinderResult result;
    const auto from = graphs.NearestNode(start, mask);
    const auto to = graphs.NearestNode(end, mask);
    if (!from || !to) {
        return result;
    }
    Prepare(graphs);
    const glm::vec3 goal = graphs.World(to->Node);
    const float weight = heuristic == Heuristic::Zero ? 0.0f : 1.0f;
    // On the grid graph alone the eight-way (octile) distance is the exact cost of an open walk and never
    // more than any walk around obstacles, so it is the tighter estimate; any point graph in the mask may
    // take shortcuts it does not know, so mixed masks use the straight line.
    const bool gridOnly = (mask & graphs.NonEmptyGraphs()) == GraphMask::Of(NavGraphs::GridGraph);
    const auto estimate = [&](int node) {
        const glm::vec3& p = graphs.World(node);
        if (gridOnly) {
            const float dx = std::fabs(p.x - goal.x);
            const float dz = std::fabs(p.z - goal.z);
            return weight * (std::max(dx, dz) + (std::numbers::sqrt2_v<float> - 1.0f) * std::min(dx, dz));
        }
        return weight * glm::distance(p, goal);
    };

    int best = from->Node;  // the expanded node nearest to the goal, for a goal out of reach
    float bestSqr = std::numeric_limits<float>::infinity();
    _state[static_cast<std::size_t>(from->Node)] = NodeState{0.0f, -1, _search, 0};
    _open.push_back(Open{KeyOf(estimate(from->Node), 0.0f), 0.0f, from->Node});
    bool reached = false;
    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(), Later{});
        const Open current = _open.back();
        _open.pop_back();
        NodeState& state = _state[static_cast<std::size_t>(current.Node)];
        if (state.Closed == _search) {
            continue;
        }
        state.Closed = _search;
        ++result.Expanded;
        if (current.Node == to->Node) {
            reached = true;
            break;
        }
        const glm::vec3 offset = graphs.World(current.Node) - goal;
        if (const float sqr = glm::dot(offset, offset); sqr < bestSqr) {
            bestSqr = sqr;
            best = current.Node;
        }
        for (int edge = graphs.EdgeBegin(current.Node); edge < graphs.EdgeEnd(current.Node); ++edge) {
            const int next = graphs.EdgeTarget(edge);
            NodeState& neighbour = _state[static_cast<std::size_t>(next)];
            if (neighbour.Closed == _search || !graphs.Walkable(next) || !mask.Contains(graphs.GraphOf(next))) {
                continue;
            }
            const float g = current.G + graphs.EdgeCost(edge);
            if (neighbour.Seen == _search && g >= neighbour.G) {
                continue;
            }
            neighbour.Seen = _search;
            neighbour.G = g;
            neighbour.Parent = current.Node;
            _open.push_back(Open{KeyOf(g + estimate(next), g), g, next});
            std::push_heap(_open.begin(), _open.end(), Later{});
        }
    }
    const int last = reached ? to->Node : best;
    for (int node = last; node >= 0; node = _state[static_cast<std::size_t>(node)].Parent) {
        nodes.push_back(node);
    }
    std::reverse(nodes.begin(), nodes.end());
    result.Found = true;
    result.Partial = !reached;
    return result;
}

} // namespace Engine::Nav
