#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Battle {

// On an entity the Nexus heals: while the timer lives it waits for its next healing step.
struct HealedByNexusComponent {
    Engine::Ecs::PackedEntity DelayEntity;
};

} // namespace Orv::Battle
