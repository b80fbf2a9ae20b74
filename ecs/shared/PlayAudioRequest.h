#pragma once

#include <glm/vec3.hpp>
#include <string>

namespace Orv::Ecs {

// Asks the audio system to play a clip at a world position.
struct PlayAudioRequest {
    std::string ClipKey;
    glm::vec3 Position{0.0f};
};

} // namespace Orv::Ecs
