#pragma once

#include "ecs/shared/SoundType.h"

namespace Orv::Ecs {

// Asks the audio system to play an interface sound.
struct PlayUiSoundRequest {
    SoundType Type = SoundType::None;
};

} // namespace Orv::Ecs
