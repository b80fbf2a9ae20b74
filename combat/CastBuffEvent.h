#pragma once

#include "combat/BuffIdList.h"
#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Untargeted: apply these buffs, in order, to Victim.
struct CastBuffEvent {
    static constexpr bool IsEventData = true;
    Engine::Ecs::PackedEntity Attacker;
    Engine::Ecs::PackedEntity Victim;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
    BuffIdList BuffTypes;
};

} // namespace Orv::Combat
