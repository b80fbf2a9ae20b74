#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine::Assets {

struct ContentCheckOptions {
    std::filesystem::path Root;  // the content pack (assets/)
    // A program that does not register the game's types (the engine's own tests) lists components of
    // unknown types, and layers it has no name for, apart instead of failing on them.
    bool TolerateUnknownTypes = false;
};

struct ContentReport {
    std::vector<std::string> Errors;
    std::vector<std::string> UnknownTypes;
    std::size_t Files = 0;
    std::size_t Templates = 0;
    std::size_t Scenes = 0;
    std::size_t Records = 0;
    std::size_t Addresses = 0;
};

// Loads every file of the content pack the way the game would: JSON is parsed; scenes and templates are
// built (every component type, field and reference), templates are also copied into the world; records
// with a "$type" are read into their type; every asset address a component or record holds must have
// content; the build list must name existing scenes; files of other kinds go through their loader.
class ContentCheck {
public:
    static ContentReport Run(const ContentCheckOptions& options);
};

} // namespace Engine::Assets
