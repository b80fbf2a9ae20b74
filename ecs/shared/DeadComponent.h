#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Ecs {

// Marks a dead entity; most systems exclude it.
struct DeadComponent {
    // Who caused the death; empty when nobody did (an expired lifetime).
    Engine::Ecs::PackedEntity DeathSource;
};

} // namespace Orv::Ecs
