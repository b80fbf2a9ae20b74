#pragma once

namespace Orv::Combat {

// A factor on the damage of an ability.
struct DamageMultiplierComponent {
    float Multiplier = 1.0f;
};

} // namespace Orv::Combat
