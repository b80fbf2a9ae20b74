#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Hero {

// On a character while it attacks or uses an ability: the ability or attack entity in use.
struct AttackState {
    Engine::Ecs::PackedEntity DamageDealer;
};

} // namespace Orv::Hero
