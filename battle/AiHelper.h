#pragma once

#include <cstdint>

namespace Engine::Ecs {
class World;
}

namespace Orv::Battle {

// Enemy activity: an enemy's AI is stopped while it is force-stopped, dead, stunned or paused. Also the
// battle-wide stop-all and kill-all of the waves, the tutorial and the debug tools.
class AiHelper {
public:
    // Re-evaluates the four reasons: sets or clears AiDisabledFlag and the agent's stopped switch.
    static void UpdateAiActivity(Engine::Ecs::World* world, std::int32_t entity);
    // Force-stops (true) or releases (false) every enemy, dead ones included, and the level entity.
    static void StopAllAi(Engine::Ecs::World* world, bool value);
    // A death request for every living enemy; KillAllBasicEnemies spares the outpost defenders.
    static void KillAllEnemies(Engine::Ecs::World* world);
    static void KillAllBasicEnemies(Engine::Ecs::World* world);
};

} // namespace Orv::Battle
