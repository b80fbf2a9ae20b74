#pragma once

namespace Orv::Core {

// Four process-wide debug switches, false at every start and never saved. The tutorial sets
// LockBuildingMode and BlockWaveStart, the economy reads ALL_IS_FREE; only the cheats panel sets the rest.
struct Cheats {
    static inline bool ALL_IS_FREE = false;
    static inline bool ShowAttackDebug = false;
    static inline bool LockBuildingMode = false;
    static inline bool BlockWaveStart = false;
};

} // namespace Orv::Core
