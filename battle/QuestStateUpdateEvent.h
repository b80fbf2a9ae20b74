#pragma once

namespace Orv::Battle {

// Targeted at the quest entity: its state changed (the quest panel also sends it to refresh itself).
struct QuestStateUpdateEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
