#pragma once

namespace Orv::Combat {

// The largest angle, in degrees, between the pivot's forward direction and the look direction at which the
// entity may fire.
struct AngleRestrictionComponent {
    float AngleToShoot = 0.0f;
};

} // namespace Orv::Combat
