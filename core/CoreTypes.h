#pragma once

namespace Orv::Core {

// Registers every component that the game's scenes and templates name (the engine's, the screens', the
// start-up objects' and the map's). Harmless to call again.
void RegisterCoreTypes();

} // namespace Orv::Core
