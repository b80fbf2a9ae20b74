#pragma once

namespace Orv::Core {

// Untargeted: the spot system re-tests every building spot. Sent whenever a wave stops.
struct RefreshSpotAvailabilityEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
