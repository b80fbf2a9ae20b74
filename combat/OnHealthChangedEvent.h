#pragma once

namespace Orv::Combat {

// Targeted at an entity each time one of its health-changed requests is served.
struct OnHealthChangedEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
