#pragma once

namespace Orv::Ecs {

// One-frame event: resume the game.
struct UnPauseEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Ecs
