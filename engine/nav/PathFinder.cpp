#include "engine/nav/PathFinder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace Engine::Nav {

namespace {

// The heap's order: the lowest F on top; on equal F the deeper node (higher G), then the lower index.
struct Later {
    template <typename T>
    bool operator()(const T& a, const T& b) const
    {
        if (a.F != b.F) {
            return a.F > b.F;
        }
        if (a.G != b.G) {
            return a.G < b.G;
        }
        return a.Node > b.Node;
    }
};

} // namespace

void PathFinder::Prepare(const NavGraphs& graphs)
{
    const auto count = static_cast<std::size_t>(graphs.NodeCount());
    if (_sized != &graphs || _sizedNodes != graphs.NodeCount()) {
        _g.resize(count);
        _parent.resize(count);
        _seen.assign(count, 0);
        _closed.assign(count, 0);
        _search = 0;
        _sized = &graphs;
        _sizedNodes = graphs.NodeCount();
    }
    if (++_search == 0) {
        std::fill(_seen.begin(), _seen.end(), 0);
        std::fill(_closed.begin(), _closed.end(), 0);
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
    const float weight = heuristic == Heuristic::Euclidean ? 1.0f : 0.0f;
    const auto estimate = [&](int node) { return weight * glm::distance(graphs.World(node), goal); };

    int best = from->Node;  // the expanded node nearest to the goal, for a goal out of reach
    float bestH = std::numeric_limits<float>::infinity();
    const auto s = static_cast<std::size_t>(from->Node);
    _g[s] = 0.0f;
    _parent[s] = -1;
    _seen[s] = _search;
    _open.push_back(Open{estimate(from->Node), 0.0f, from->Node});
    bool reached = false;
    while (!_open.empty()) {
        std::pop_heap(_open.begin(), _open.end(), Later{});
        const Open current = _open.back();
        _open.pop_back();
        const auto c = static_cast<std::size_t>(current.Node);
        if (_closed[c] == _search) {
            continue;
        }
        _closed[c] = _search;
        ++result.Expanded;
        if (current.Node == to->Node) {
            reached = true;
            break;
        }
        const float h = glm::distance(graphs.World(current.Node), goal);
        if (h < bestH) {
            bestH = h;
            best = current.Node;
        }
        for (int edge = graphs.EdgeBegin(current.Node); edge < graphs.EdgeEnd(current.Node); ++edge) {
            const int next = graphs.EdgeTarget(edge);
            const auto n = static_cast<std::size_t>(next);
            if (_closed[n] == _search || !graphs.Walkable(next) || !mask.Contains(graphs.GraphOf(next))) {
                continue;
            }
            const float g = current.G + graphs.EdgeCost(edge);
            if (_seen[n] == _search && g >= _g[n]) {
                continue;
            }
            _seen[n] = _search;
            _g[n] = g;
            _parent[n] = current.Node;
            _open.push_back(Open{g + estimate(next), g, next});
            std::push_heap(_open.begin(), _open.end(), Later{});
        }
    }
    const int last = reached ? to->Node : best;
    for (int node = last; node >= 0; node = _parent[static_cast<std::size_t>(node)]) {
        nodes.push_back(node);
    }
    std::reverse(nodes.begin(), nodes.end());
    result.Found = true;
    result.Partial = !reached;
    return result;
}

} // namespace Engine::Nav
