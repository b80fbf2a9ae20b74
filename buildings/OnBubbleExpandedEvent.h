#pragma once

namespace Orv::Buildings {

// On the bubble once it grew a level.
struct OnBubbleExpandedEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Buildings
