#pragma once

namespace Orv::Hero {

// On an ability entity: start aiming with it.
struct AimingRequest {};

} // namespace Orv::Hero
