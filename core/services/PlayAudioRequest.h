#pragma once

#include <glm/vec3.hpp>

#include <string>

namespace Orv::Core {

// Plays a positional effect at a point. A request entity carries nothing else; AudioSystem deletes it
// once served.
struct PlayAudioRequest {
    std::string ClipKey;
    glm::vec3 Position{0.0f};
};

} // namespace Orv::Core
