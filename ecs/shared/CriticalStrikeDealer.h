#pragma once

namespace Orv::Ecs {

// Critical strikes of an attacker.
struct CriticalStrikeDealer {
    float CritChance = 0.0f;
    float CritDamage = 0.0f;
};

} // namespace Orv::Ecs
