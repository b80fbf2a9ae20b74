#pragma once

namespace Orv::Battle {

// Never sent back by the too-far checks (tutorial and debug spawns).
struct AlwaysAggressiveComponent {};

} // namespace Orv::Battle
