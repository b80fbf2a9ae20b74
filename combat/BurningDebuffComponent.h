#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// Burning: every tick deals this share of the holder's maximum health (0.05 is five per cent).
struct BurningDebuffComponent : Orv::Ecs::IBuffComponent {
    float TargetHpDamagePercent = 0.0f;
};

} // namespace Orv::Combat
