#pragma once

namespace Orv::Battle {

// Seconds from the start of the death animation to its "Dispose" event.
struct DisposeAfterDeathTimeComponent {
    float Time = 0.0f;
};

} // namespace Orv::Battle
