#pragma once

namespace Orv::Ecs {

// The hero's basic attack.
struct BasicAbilityComponent {
    float MaxDistance = 0.0f;
};

} // namespace Orv::Ecs
