#pragma once

namespace Orv::Combat {

// Targeted at an entity whose SpeedComponent changed since the last report.
struct OnSpeedUpdateEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
