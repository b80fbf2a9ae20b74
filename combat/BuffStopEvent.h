#pragma once

namespace Orv::Combat {

// Targeted at a buff target: ends every buff of it that ends by attacker.
struct BuffStopEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
