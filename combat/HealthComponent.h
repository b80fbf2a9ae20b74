#pragma once

namespace Orv::Combat {

// On every damageable entity.
struct HealthComponent {
    float MaxValue = 0.0f;
    float Value = 0.0f;
};

} // namespace Orv::Combat
