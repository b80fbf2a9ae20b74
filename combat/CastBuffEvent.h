#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"
#include <string>
#include <vector>

namespace Orv::Combat {

// Untargeted: apply these buffs, in order, to Victim.
struct CastBuffEvent {
    static constexpr bool IsEventData = true;
    Engine::Ecs::PackedEntity Attacker;
    Engine::Ecs::PackedEntity Victim;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
    std::vector<std::string> BuffTypes;
};

} // namespace Orv::Combat
