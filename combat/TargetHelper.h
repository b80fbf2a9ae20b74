#pragma once

#include "core/config/ConfigTypes.h"

namespace Orv::Combat {

// Candidate filters and tests of target search. The two physics masks are set by the battle starter from
// the common configuration before any battle system runs: the layers that block lines of sight and the
// layers shot rays can hit.
class TargetHelper {
public:
    static inline Orv::Core::LayerMask EnvironmentMask = 0;
    static inline Orv::Core::LayerMask ShootMask = 0;
};

} // namespace Orv::Combat
