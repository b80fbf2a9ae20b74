#pragma once

namespace Orv::Battle {

// Targeted at the level entity when the level is won.
struct OnLevelCompletedEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
