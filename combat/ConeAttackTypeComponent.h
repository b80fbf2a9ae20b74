#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Selects the cone attack: the cone's shape and the fighter's cone-area entity.
struct ConeAttackTypeComponent {
    float Width1 = 0.0f;
    float Width2 = 0.0f;
    float Length = 0.0f;
    float LifeTime = 0.0f;
    float TickDuration = 0.0f;
    Engine::Ecs::PackedEntity PackedConeArea;
};

} // namespace Orv::Combat
