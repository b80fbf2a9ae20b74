#pragma once

namespace Orv::Hero {

// The hero's recall to the Nexus finished.
struct OnAfterTeleportingEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Hero
