#pragma once

namespace Orv::Ecs {

// A factor on the damage of an ability.
struct DamageMultiplierComponent {
    float Multiplier = 1.0f;
};

} // namespace Orv::Ecs
