#pragma once

namespace Orv::Hero {

// The player used an attack or an ability through the panel (a recall in progress stops on it).
struct OnUiInputEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Hero
