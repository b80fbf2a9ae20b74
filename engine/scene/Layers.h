#pragma once

#include <string>
#include <string_view>

namespace Engine::Scene {

// The 32 object layers. The engine's own layers are fixed; the game names the rest at start-up.
class Layers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;

    // The layer's index, or -1 for a name no layer carries.
    static int NameToLayer(std::string_view name);
    // The layer's name, or an empty string for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    // Names a layer (8 and above are the game's); false for an index out of range or a name in use elsewhere.
    static bool Define(int layer, std::string_view name);
    // The bit mask of the named layers; unknown names add nothing.
    [[nodiscard]] static unsigned GetMask(std::initializer_list<std::string_view> names);
};

} // namespace Engine::Scene
