#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// The holder ignores damage.
struct UndeadBuffComponent : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
