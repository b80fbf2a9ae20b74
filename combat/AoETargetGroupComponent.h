#pragma once

#include "engine/ecs/PackedEntity.h"
#include <vector>

namespace Orv::Combat {

// On a target-group entity: the current targets of a group search, replaced at every refresh.
struct AoETargetGroupComponent {
    std::vector<Engine::Ecs::PackedEntity> Targets;
};

} // namespace Orv::Combat
