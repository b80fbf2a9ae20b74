#pragma once

#include "ecs/shared/IBuffComponent.h"

namespace Orv::Combat {

// A damage buff; the hero's shot feedback switches while it runs.
struct DamageBuffComponent : Orv::Ecs::IBuffComponent {
};

} // namespace Orv::Combat
