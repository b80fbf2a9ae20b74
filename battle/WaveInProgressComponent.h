#pragma once

namespace Orv::Battle {

// On the level entity while a wave runs: the enemies spawned in it so far.
struct WaveInProgressComponent {
    int SpawnedEnemies = 0;
};

} // namespace Orv::Battle
