#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Untargeted: damage sent straight into the damage pipeline (periodic debuffs, perks, exploding enemies).
// CritEntity names whose critical strike may apply; empty means the hit is never critical.
struct ApplyDamageEvent {
    static constexpr bool IsEventData = true;
    Engine::Ecs::PackedEntity Target;
    Engine::Ecs::PackedEntity CritEntity;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
    float Damage = 0.0f;
};

} // namespace Orv::Combat
