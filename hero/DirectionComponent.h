#pragma once

#include <glm/vec3.hpp>

namespace Orv::Hero {

// A facing direction kept on an entity.
struct DirectionComponent {
    glm::vec3 Direction{0.0f};
};

} // namespace Orv::Hero
