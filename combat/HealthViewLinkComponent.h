#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// On an entity with a health bar: the bar's UI entity.
struct HealthViewLinkComponent {
    Engine::Ecs::PackedEntity UiEntity;
};

} // namespace Orv::Combat
