#pragma once

namespace Orv::Hero {

// The ability can be aimed: its button may enter the aiming state.
struct CanAimComponent {};

} // namespace Orv::Hero
