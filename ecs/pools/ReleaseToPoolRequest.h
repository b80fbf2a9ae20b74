#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Ecs {

// Asks that the target's view go back to its pool and the target be deleted. A DelayComponent on the
// request entity holds it back until the delay ends.
struct ReleaseToPoolRequest {
    Engine::Ecs::PackedEntity Target;
};

} // namespace Orv::Ecs
