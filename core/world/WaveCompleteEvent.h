#pragma once

namespace Orv::Core {

// Sent in the frame in which the last enemy of a wave is gone and no portal is active.
struct WaveCompleteEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
