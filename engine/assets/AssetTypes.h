#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Assets {

// The plain asset kinds every address can be read as.
struct TextAsset {
    std::string Text;
};

struct BinaryAsset {
    std::vector<std::uint8_t> Bytes;
};

struct JsonAsset {
    nlohmann::json Document;
};

// A scene document, checked when loaded and built into objects when its load is activated.
struct SceneAsset {
    std::string Name;
    nlohmann::json Document;
};

} // namespace Engine::Assets
