#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Hero {

// On the hero while it channels the recall to the Nexus: the channel's timer entity (a DelayComponent), gone
// once the channel's time has run out.
struct IsTeleportingComponent {
    Engine::Ecs::PackedEntity DelayEntity;
};

} // namespace Orv::Hero
