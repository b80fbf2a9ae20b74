#pragma once

namespace Orv::Ecs {

// One-frame event: pause the game.
struct PauseEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Ecs
