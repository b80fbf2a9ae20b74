#pragma once

namespace Orv::Hero {

// On an ability or basic-attack entity: the player used it.
struct UseAbilityEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Hero
