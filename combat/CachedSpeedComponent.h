#pragma once

namespace Orv::Combat {

// The speed last reported for an entity by OnSpeedUpdateEvent; -1 until the first report.
struct CachedSpeedComponent {
    float Value = -1.0f;
};

} // namespace Orv::Combat
