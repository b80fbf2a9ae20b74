#pragma once

namespace Orv::Ecs {

// The configured cooldown length of an ability, perk or attacker; starting a cooldown adds a
// ReloadingComponent with both of its times set to this.
struct ReloadTimeComponent {
    float ReloadTime = 0.0f;
};

} // namespace Orv::Ecs
