#pragma once

namespace Orv::Combat {

// Targeted at a character whose attack has started.
struct OnAttackInitEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
