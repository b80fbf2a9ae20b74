#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Request entity: add Value health points to Target, never above its maximum and never to a dead entity.
// The only way to raise health; served and deleted by HealthRestoreSystem.
struct HealthRestoreRequest {
    Engine::Ecs::PackedEntity Target;
    float Value = 0.0f;
};

} // namespace Orv::Combat
