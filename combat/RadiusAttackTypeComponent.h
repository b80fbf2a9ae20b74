#pragma once

namespace Orv::Combat {

// The fighter has one target, the closest candidate in range.
struct RadiusAttackTypeComponent {};

} // namespace Orv::Combat
