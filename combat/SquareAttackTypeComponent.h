#pragma once

namespace Orv::Combat {

// The fighter targets every candidate in range.
struct SquareAttackTypeComponent {};

} // namespace Orv::Combat
