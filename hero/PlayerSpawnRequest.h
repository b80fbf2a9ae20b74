#pragma once

namespace Orv::Hero {

// Spawns the hero once the request entity holds no DelayComponent; an optional PositionComponent on it
// gives the place, else the scene's spawn point.
struct PlayerSpawnRequest {};

} // namespace Orv::Hero
