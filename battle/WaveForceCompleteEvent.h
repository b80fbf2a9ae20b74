#pragma once

namespace Orv::Battle {

// Untargeted: end the wave now, killing every enemy, and count it as passed.
struct WaveForceCompleteEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
