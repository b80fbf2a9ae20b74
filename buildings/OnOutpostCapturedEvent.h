#pragma once

namespace Orv::Buildings {

// On an outpost once the player captured it.
struct OnOutpostCapturedEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Buildings
