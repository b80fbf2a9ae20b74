#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Asks the health views to refresh the target.
struct HealthChangedRequest {
    Engine::Ecs::PackedEntity Target;
};

} // namespace Orv::Combat
