#pragma once

namespace Orv::Hero {

// The hero's basic attack.
struct BasicAbilityComponent {
    float MaxDistance = 0.0f;
};

} // namespace Orv::Hero
