#pragma once

namespace Orv::Combat {

// The anchor kinds on a character's view.
enum class EffectPositionType {
    None = 0,
    Bottom = 1,
    Middle = 2,
    Top = 3,
    Projectile = 4,
};

} // namespace Orv::Combat
