#pragma once

namespace Orv::Game {

// Registers every component the game's scenes and templates name, by calling each folder's own
// registration, and names the game's physics layers. Harmless to call again.
void RegisterGameTypes();

} // namespace Orv::Game
