#pragma once

#include <string>

namespace Orv::Battle {

// The single level entity of a battle: which level runs and how far its waves got. The wave, win, lose and
// save-block markers ride on the same entity.
struct LevelDataComponent {
    std::string LevelId;
    std::string SceneReference;
    int WavePassed = 0;
};

} // namespace Orv::Battle
