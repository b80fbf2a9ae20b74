#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// On an enemy whose attack ended: a timer entity that runs for its cooldown. The attack resolver removes
// this in the first frame in which the timer no longer exists.
struct AttackCooldownComponent {
    Engine::Ecs::PackedEntity DelayEntity;
};

} // namespace Orv::Combat
