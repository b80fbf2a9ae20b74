#pragma once

namespace Orv::Battle {

// Untargeted: create the Nexus now (the tutorial's spawn-Nexus step sends it).
struct SpawnNexusEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
