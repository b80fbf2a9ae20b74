#pragma once

namespace Orv::Battle {

// Targeted at an enemy that set off (again) along its road.
struct OnFollowPathEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
