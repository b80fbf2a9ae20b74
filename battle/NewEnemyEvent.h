#pragma once

namespace Orv::Battle {

// Targeted at an enemy whose view has just been set up.
struct NewEnemyEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
