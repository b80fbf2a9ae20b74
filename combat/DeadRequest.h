#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Request entity: Target dies at the end of the frame; Source dealt the killing hit (empty: nobody), Owner
// is the killing side.
struct DeadRequest {
    Engine::Ecs::PackedEntity Target;
    Engine::Ecs::PackedEntity Source;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
};

} // namespace Orv::Combat
