#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// One landed attack, sent by an attack system. Attacker is the entity that carries the damage data (a
// basic-ability or ability entity, a tower, or a projectile, explosion or cone area holding a copy of it).
struct AttackEvent {
    static constexpr bool IsEventData = true;
    Engine::Ecs::PackedEntity Attacker;
    Engine::Ecs::PackedEntity Victim;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
};

} // namespace Orv::Combat
