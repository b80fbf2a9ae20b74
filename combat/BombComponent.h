#pragma once

#include "engine/ecs/Filter.h"

#include <string>

namespace Orv::Combat {

// Marks projectiles as bombs. On the fighter only the explosion id and radius are set; TargetFilter (the
// fighter's candidate filter) is filled in on each projectile fired.
struct BombComponent {
    std::string ExplosionId;
    float ExplosionRadius = 0.0f;
    Engine::Ecs::Filter* TargetFilter = nullptr;
};

} // namespace Orv::Combat
