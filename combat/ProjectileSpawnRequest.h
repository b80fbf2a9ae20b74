#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

#include <glm/vec3.hpp>

#include <string>

namespace Orv::Combat {

// On a new entity, which becomes the projectile: its configuration id, launch point, aim point before the
// horizontal scatter of TargetSpreadRadius, the entity whose damage data it copies, and its side.
struct ProjectileSpawnRequest {
    std::string Id;
    glm::vec3 Position{0.0f};
    glm::vec3 TargetPosition{0.0f};
    float TargetSpreadRadius = 0.0f;
    Engine::Ecs::PackedEntity Source;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
};

// A freed slot keeps its id's room: hundreds of shots a second name their projectile here.
inline void EngineEcsReset(ProjectileSpawnRequest& request)
{
    std::string id = std::move(request.Id);
    id.clear();
    request = ProjectileSpawnRequest{};
    request.Id = std::move(id);
}

} // namespace Orv::Combat
