#pragma once

#include <glm/vec3.hpp>

namespace Orv::Ecs {

// Where a simple mover is heading.
struct DestinationPositionComponent {
    glm::vec3 Value{0.0f};
};

} // namespace Orv::Ecs
