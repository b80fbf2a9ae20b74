#pragma once

namespace Orv::Hero {

// One per hit of the hero's basic attack (analytics counts them).
struct OnPlayerAttackedEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Hero
