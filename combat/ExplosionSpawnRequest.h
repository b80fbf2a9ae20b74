#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

#include <glm/vec3.hpp>

#include <string>

namespace Orv::Combat {

// On a new entity, which becomes a bomb explosion: its configuration id and search radius, where the bomb
// ended, the bomb projectile whose damage data it copies, and its side.
struct ExplosionSpawnRequest {
    std::string Id;
    float ExplosionRadius = 0.0f;
    glm::vec3 Position{0.0f};
    Engine::Ecs::PackedEntity Source;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
};

} // namespace Orv::Combat
