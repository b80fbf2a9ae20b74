#pragma once

#include "core/services/SoundType.h"

namespace Orv::Core {

// Plays an interface sound. A request entity carries nothing else; AudioSystem deletes it once served.
struct PlayUiSoundRequest {
    SoundType Type = SoundType::None;
};

} // namespace Orv::Core
