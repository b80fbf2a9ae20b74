#pragma once

namespace Orv::Battle {

// Targeted at the Nexus: its healing aura starts.
struct AuraEnableEvent {
    static constexpr bool IsEventData = true;
};

// Targeted at the Nexus: its healing aura stops.
struct AuraDisableEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
