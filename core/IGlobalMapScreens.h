#pragma once

#include <string>

namespace Orv::Core {

// The screens the map's world opens, served by the world's screen system; the screens' folder implements
// it for one world and the map's system table hands it to GlobalMapSystem.
class IGlobalMapScreens {
public:
    virtual ~IGlobalMapScreens() = default;
    virtual void ShowMapScreen() = 0;
    // The tap sound, then the loading screen towards the level's scene.
    virtual void StartLevel(const std::string& sceneReference) = 0;
};

} // namespace Orv::Core
