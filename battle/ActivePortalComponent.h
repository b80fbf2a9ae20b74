#pragma once

#include "core/config/ResourceAmount.h"
#include "engine/nav/GraphMask.h"
#include <string>
#include <vector>

namespace Orv::Battle {

// On a portal while it spawns in the current wave: the queue entry being spawned.
struct ActivePortalComponent {
    std::string EnemyId;
    // 0 or less: the number of the wave.
    int Level = 0;
    // Empty: the wave's default enemy reward.
    std::vector<Orv::Core::ResourceAmount> Reward;
    int SpawnOrder = 0;
    int SpawnedCount = 0;
    Engine::Nav::GraphMask PathGraphMask;
};

} // namespace Orv::Battle
