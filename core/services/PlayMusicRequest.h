#pragma once

#include <string>

namespace Orv::Core {

// Starts a music track. A request entity carries nothing else; AudioSystem deletes it once served.
struct PlayMusicRequest {
    std::string Key;
};

} // namespace Orv::Core
