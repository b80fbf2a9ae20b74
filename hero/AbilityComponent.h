#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Hero {

// On every basic-attack and ability entity: the character that owns it.
struct AbilityComponent {
    Engine::Ecs::PackedEntity Owner;
};

} // namespace Orv::Hero
