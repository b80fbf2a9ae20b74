#pragma once

#include <cstdint>
#include <string>

namespace Orv::Combat {

// Selects the projectile attack system: a copy of the fighter's projectile attack type.
struct ProjectileAttackComponent {
    std::string ProjectileId;
    std::int32_t Count = 0;
    float SpreadRadius = 0.0f;
    bool HasGuaranteedAngle = false;
    float GuaranteedSpreadRadius = 0.0f;
};

} // namespace Orv::Combat
