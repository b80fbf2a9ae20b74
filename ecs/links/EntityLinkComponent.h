#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Ecs {

// A link from a helper entity (a cone area, a timed-hit command) to the entity it serves.
struct EntityLinkComponent {
    Engine::Ecs::PackedEntity Link;
};

} // namespace Orv::Ecs
