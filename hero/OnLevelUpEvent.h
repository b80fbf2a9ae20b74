#pragma once

namespace Orv::Hero {

// On the hero once its level's stats are applied.
struct OnLevelUpEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Hero
