#pragma once

namespace Orv::Battle {

// Untargeted: test the level quest now.
struct QuestCheckEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
