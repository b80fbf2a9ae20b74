#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace Orv::Battle {

// The rest of the road to the Nexus as it was when the enemy left it to chase; marks an enemy off its road.
struct CachePathComponent {
    // World positions in road order, each at most once.
    std::vector<glm::vec3> OrderedNodes;
};

// A freed slot keeps its list's room: enemies leave their road to chase again and again.
inline void EngineEcsReset(CachePathComponent& cache)
{
    cache.OrderedNodes.clear();
}

} // namespace Orv::Battle
