#pragma once

namespace Orv::Combat {

// Targeted at an exploding enemy, sent with its wind-up's delay: the moment of its blast.
struct ExplodeEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Combat
