/*
 * Rebuilds an origin's group from nothing at each call, storing packed entities so that later
 * readers can detect dead members.
 */
#include "combat/SquareTargetSystem.h"

namespace Orv::Combat {

void SquareTargetSystem::RefreshGroup(std::int32_t originEntity, std::vector<Engine::Ecs::PackedEntity>& targets)
{
    targets.clear();
    ForEachCandidate(originEntity, [&](std::int32_t candidate, float) { targets.push_back(_world->Pack(candidate)); });
}

} // namespace Orv::Combat
