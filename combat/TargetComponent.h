#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// An origin's current target (a unit, or the origin's target-group entity for group searches).
struct TargetComponent {
    Engine::Ecs::PackedEntity Target;
};

} // namespace Orv::Combat
