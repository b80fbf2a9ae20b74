#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// A speed buff; acts through its value change.
struct SpeedBuffComponent : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
