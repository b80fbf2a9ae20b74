#pragma once

namespace Orv::Battle {

// The enemy counts against the limit of aggressive enemies.
struct UseAgroLimitFlag {};

} // namespace Orv::Battle
