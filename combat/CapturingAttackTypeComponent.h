#pragma once

namespace Orv::Combat {

// The fighter targets up to a limit of the nearest candidates.
struct CapturingAttackTypeComponent {};

} // namespace Orv::Combat
