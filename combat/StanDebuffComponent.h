#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// A stun: the holder's AI is stopped while it lasts.
struct StanDebuffComponent : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
