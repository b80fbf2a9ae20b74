#pragma once

namespace Orv::Combat {

// Targeted at an entity whose SpeedComponent changed.
struct OnSpeedUpdateEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
