#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// A slow; acts through its value change.
struct SpeedDebuffComponent : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
