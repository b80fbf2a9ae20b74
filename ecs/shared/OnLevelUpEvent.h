#pragma once

namespace Orv::Ecs {

// On the hero once its level's stats are applied.
struct OnLevelUpEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Ecs
