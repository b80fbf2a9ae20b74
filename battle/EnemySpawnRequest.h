#pragma once

#include "battle/IBehaviourComponent.h"
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

namespace Orv::Battle {

// The entity holding it becomes the enemy of that id, with the behaviour it starts with and falls back to.
struct EnemySpawnRequest {
    std::string Id;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::shared_ptr<const IBehaviourComponent> DefaultBehaviour;
};

} // namespace Orv::Battle
