#pragma once

namespace Orv::Ecs {

// Asks the audio system to stop the music.
struct StopMusicRequest {};

} // namespace Orv::Ecs
