#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine::Assets {

// What a loader is given: the address and its file. The reads raise AssetLoadException naming both.
struct AssetSource {
    std::string Address;
    std::filesystem::path File;

    std::string ReadText() const;
    std::vector<std::uint8_t> ReadBytes() const;
    // "Address (assets/relative/file.json)": the form errors name a source by.
    std::string Describe() const;
};

} // namespace Engine::Assets
