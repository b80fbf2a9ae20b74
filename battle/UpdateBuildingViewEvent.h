#pragma once

namespace Orv::Battle {

// Targeted at a building whose level changed: its view and level data follow.
struct UpdateBuildingViewEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
