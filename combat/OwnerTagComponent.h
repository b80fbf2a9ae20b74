#pragma once

#include "ecs/shared/Owner.h"

namespace Orv::Combat {

// The side of an attacking entity; attack systems copy it into their attack events.
struct OwnerTagComponent {
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
};

} // namespace Orv::Combat
