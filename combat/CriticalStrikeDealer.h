#pragma once

namespace Orv::Combat {

// Critical strikes of an attacker.
struct CriticalStrikeDealer {
    float CritChance = 0.0f;
    float CritDamage = 0.0f;
};

} // namespace Orv::Combat
