#pragma once

namespace Orv::Battle {

// Widens the hero's magnet now, so that every pile on the field comes to the hero (after a wave, and
// from the outposts' reward chest).
struct AttractAllDropEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
