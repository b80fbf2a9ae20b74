#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Hero {

// On the hero while it aims: the ability it aims with.
struct AimingState {
    Engine::Ecs::PackedEntity Ability;
};

} // namespace Orv::Hero
