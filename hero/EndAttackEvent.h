#pragma once

namespace Orv::Hero {

// Sent to the character delayed by the attack clip's length; ends its AttackState.
struct EndAttackEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Hero
