#pragma once

#include <glm/vec3.hpp>

namespace Orv::Ecs {

// Where the entity was before this frame's step.
struct PrevPositionComponent {
    glm::vec3 Value{0.0f};
};

} // namespace Orv::Ecs
