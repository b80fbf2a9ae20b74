#pragma once

namespace Orv::Combat {

// Search range in world units.
struct DistanceComponent {
    float Distance = 0.0f;
};

} // namespace Orv::Combat
