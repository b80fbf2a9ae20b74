#pragma once

#include <glm/vec3.hpp>

namespace Orv::Ecs {

// A facing direction kept on an entity.
struct DirectionComponent {
    glm::vec3 Direction{0.0f};
};

} // namespace Orv::Ecs
