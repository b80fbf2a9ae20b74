#pragma once

namespace Orv::Combat {

// Targeted at a buff's effect entity: the buff ended, the effect goes back to its pool.
struct BuffViewDespawnEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
