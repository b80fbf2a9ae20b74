#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// An enemy slowed by a hero ability; acts through its value change.
struct EnemySpeedDebuff : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
