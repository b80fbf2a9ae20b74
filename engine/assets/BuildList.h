#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Assets {

// The ordered list of the build's scenes, from "Scenes/BuildList" ({"scenes": [addresses]}); index 0 is
// the bootstrap scene the game starts in.
class BuildList {
public:
    static const std::vector<std::string>& Scenes();
    // The scene's index, or -1 when it is not in the list.
    static int IndexOf(std::string_view address);
    // Re-reads the list (after the content root changed). A missing or malformed list is logged and empty.
    static void Reload();
};

} // namespace Engine::Assets
