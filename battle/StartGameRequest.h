#pragma once

namespace Orv::Battle {

// Starts the game once its DelayComponent is gone (the level intro).
struct StartGameRequest {};

} // namespace Orv::Battle
