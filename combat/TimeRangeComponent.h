#pragma once

namespace Orv::Combat {

// Seconds between target re-checks; without it an origin is re-checked every frame.
struct TimeRangeComponent {
    float TimeRange = 0.0f;
};

} // namespace Orv::Combat
