#pragma once

namespace Orv::Battle {

// Untargeted: the running wave's progress changed; Progress runs from 0 to 1.
struct OnWaveUiUpdateEvent {
    static constexpr bool IsEventData = true;
    float Progress = 0.0f;
};

} // namespace Orv::Battle
