#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// Poison: every tick deals this share of the caster's damage per hit (0.2 is twenty per cent).
struct PoisonedDebuffComponent : Orv::Ecs::IBuffComponent {
    float SourceDamagePercent = 0.0f;
};

} // namespace Orv::Combat
