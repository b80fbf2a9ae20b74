#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// A freeze; acts through its value change.
struct FreezeBuffComponent : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
