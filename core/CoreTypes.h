#pragma once

namespace Orv::Core {

// Registers the components of the engine and of core that the game's scenes and templates name (the
// start-up objects', the services' and the map's). Harmless to call again.
void RegisterCoreTypes();

} // namespace Orv::Core
