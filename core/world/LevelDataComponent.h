#pragma once

#include <string>

namespace Orv::Core {

// The single level entity of a battle; WavePassed counts the waves passed (0 before the first).
struct LevelDataComponent {
    std::string LevelId;
    std::string SceneReference;
    int WavePassed = 0;
};

} // namespace Orv::Core
