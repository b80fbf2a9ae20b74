#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Battle {

// On an aggressive enemy too far from its road or post: the grace timer (empty: no grace).
struct TooFarToAgroComponent {
    Engine::Ecs::PackedEntity StopAgroDelayEntity;
};

} // namespace Orv::Battle
