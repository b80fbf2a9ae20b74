#pragma once

#include "engine/nav/GraphMask.h"
#include "engine/nav/NodePosition.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Nav {

// A path found by a search: its nodes in path order, with the points and mask it was asked for.
// Paths are pooled by the navigation module and reused once nobody claims them: the searcher that asked
// claims its current path until the next one replaces it, and anyone else who keeps a path beyond the
// callback that handed it over must Claim it and Release it when done. A path that is not claimed may be
// reused by any later search; reading it then reads someone else's path. Main thread only.
class Path {
public:
    // The room a list of a path's points (the path's nodes, an agent's waypoints, a road cut from them) gets
    // when it is first filled: more than the longest road path of the levels (under ten nodes), so a list
    // that serves path after path is sized once instead of growing with the first longer one.
    static constexpr std::size_t FirstRoom = 16;

    const std::vector<NodePosition>& Nodes() const { return _nodes; }
    const glm::vec3& StartPoint() const { return _start; }
    const glm::vec3& EndPoint() const { return _end; }
    GraphMask Mask() const { return _mask; }
    // The end was out of reach: the path ends at the reachable node nearest to it.
    bool Partial() const { return _partial; }
    // Bumped each time the pool reuses the path for another search.
    std::uint64_t Generation() const { return _generation; }

    // Claims the path for `owner` (claims count per owner: two claims need two releases).
    void Claim(const void* owner);
    // Drops one claim of `owner`; false (and nothing changes) when it holds none. The last release hands
    // the path back to the pool.
    bool Release(const void* owner);
    [[nodiscard]] bool IsClaimedBy(const void* owner) const;
    [[nodiscard]] std::size_t ClaimCount() const { return _claims.size(); }

private:
    friend class Navigation;

    std::vector<NodePosition> _nodes;
    std::vector<const void*> _claims;
    glm::vec3 _start{0.0f};
    glm::vec3 _end{0.0f};
    GraphMask _mask;
    bool _partial = false;
    bool _pooled = true;
    std::uint64_t _generation = 0;
};

} // namespace Engine::Nav
