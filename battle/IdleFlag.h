#pragma once

namespace Orv::Battle {

// The defender has not left its post since it spawned.
struct IdleFlag {};

} // namespace Orv::Battle
