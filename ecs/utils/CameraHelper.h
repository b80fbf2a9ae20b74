#pragma once

#include "engine/ecs/World.h"

#include <glm/vec3.hpp>

namespace Orv::Ecs {

// Where the game camera is and looks: the transform of the first camera entity's brain (the output camera); the
// unit forward vector (0, 0, 1) for both when there is none.
class CameraHelper {
public:
    [[nodiscard]] static glm::vec3 GetCameraPosition(Engine::Ecs::World* world);
    [[nodiscard]] static glm::vec3 GetCameraDirection(Engine::Ecs::World* world);
};

} // namespace Orv::Ecs
