#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Ecs {

// Asks the health views to refresh the target.
struct HealthChangedRequest {
    Engine::Ecs::PackedEntity Target;
};

} // namespace Orv::Ecs
