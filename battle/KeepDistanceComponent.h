#pragma once

namespace Orv::Battle {

// While chasing, the enemy stops this far from its goal (world units, inclusive).
struct KeepDistanceComponent {
    float StopDistance = 0.0f;
};

} // namespace Orv::Battle
