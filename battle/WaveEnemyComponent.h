#pragma once

namespace Orv::Battle {

// Marker of every enemy that a portal spawned during a wave; the wave ends when none is alive.
struct WaveEnemyComponent {};

} // namespace Orv::Battle
