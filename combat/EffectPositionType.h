#pragma once

#include "core/config/BuffsConfig.h"

namespace Orv::Combat {

// The anchor kinds on a character's view (None, Bottom, Middle, Top, Projectile); the buff configuration
// names them too.
using Orv::Core::EffectPositionType;

} // namespace Orv::Combat
