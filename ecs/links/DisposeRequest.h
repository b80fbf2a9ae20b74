#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Ecs {

// On an entity to be disposed with its view, once the timer entity is no longer alive (an empty
// reference counts as ended).
struct DisposeRequest {
    Engine::Ecs::PackedEntity DelayEntity;
};

} // namespace Orv::Ecs
