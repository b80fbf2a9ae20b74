#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// An outpost defender walking back to its post; acts through its value change.
struct EnemyReturnBuffComponent : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
