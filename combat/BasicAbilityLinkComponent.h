#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// On the hero and on every enemy: the entity that holds its basic attack's damage and range.
struct BasicAbilityLinkComponent {
    Engine::Ecs::PackedEntity AbilityEntity;
};

} // namespace Orv::Combat
