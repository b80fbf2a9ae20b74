#pragma once

namespace Orv::Core {

// Stops the music. A request entity carries nothing else; AudioSystem deletes it once served.
struct StopMusicRequest {};

} // namespace Orv::Core
