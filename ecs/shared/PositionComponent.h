#pragma once

#include <glm/vec3.hpp>

namespace Orv::Ecs {

// The logical position of an entity that logic moves; copied to the scene every frame.
struct PositionComponent {
    glm::vec3 Position{0.0f};
};

} // namespace Orv::Ecs
