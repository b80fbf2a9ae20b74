#pragma once

namespace Orv::Combat {

// On an origin whose single target was set, changed or removed.
struct TargetUpdateEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
