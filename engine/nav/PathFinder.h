#pragma once

#include "engine/nav/GraphMask.h"
#include "engine/nav/NavGraphs.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Engine::Nav {

// How far a node is estimated to be from the goal. Distance is A*: the eight-way grid distance when the
// mask holds only the grid graph, the straight line otherwise, both never more than the true cost; Zero
// turns the search into a plain cheapest-first (Dijkstra) search, kept for comparison.
enum class Heuristic { Distance, Zero };

struct PathFinderResult {
    bool Found = false;
    // The goal was out of reach: the path ends at the reachable node nearest to it.
    bool Partial = false;
    int Expanded = 0;  // nodes taken from the open list
};

// Cheapest paths on a graph set. The search runs from the nearest walkable node to the start to the
// nearest walkable node to the end, both taken from the graphs in the mask, and steps only on walkable
// nodes of those graphs. Equal searches give equal paths: ties are broken by the deeper node, then by
// the lower node index. The finder keeps its buffers from search to search, so a steady stream of
// searches allocates nothing once they have grown; one finder serves one thread.
class PathFinder {
public:
    // Fills `nodes` (cleared first) with the path's nodes from start to end. Nothing is found when the
    // masked graphs have no walkable node.
    [[nodiscard]] PathFinderResult Find(const NavGraphs& graphs, const glm::vec3& start, const glm::vec3& end, GraphMask mask,
                          std::vector<int>& nodes, Heuristic heuristic = Heuristic::Distance);

private:
    struct Open {
        std::uint64_t Key;  // F, then G (see the heap's order)
        float G;
        int Node;
    };

    // One record per node, so that a step of the search touches one place in memory per node.
    struct NodeState {
        float G;
        int Parent;
        std::uint32_t Seen;    // the search that last reached the node
        std::uint32_t Closed;  // the search that last expanded it
    };

    std::vector<NodeState> _state;
    std::vector<Open> _open;
    std::uint32_t _search = 0;
    const NavGraphs* _sized = nullptr;
    int _sizedNodes = -1;

    void Prepare(const NavGraphs& graphs);
};

} // namespace Engine::Nav
