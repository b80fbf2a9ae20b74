#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Battle {

// On the hero while its magnet is widened; the magnet returns to normal once the timer entity is gone.
struct AttractAllDropComponent {
    Engine::Ecs::PackedEntity DelayEntity;
};

} // namespace Orv::Battle
