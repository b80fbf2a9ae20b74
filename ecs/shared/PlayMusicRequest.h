#pragma once

#include <string>

namespace Orv::Ecs {

// Asks the audio system to play a music clip.
struct PlayMusicRequest {
    std::string Key;
};

} // namespace Orv::Ecs
