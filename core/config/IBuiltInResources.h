#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// Raw resources shipped with the game and read by path (the binary tables, the start-up settings).
class IBuiltInResources {
public:
    virtual ~IBuiltInResources() = default;
    // The bytes at that path, or nothing when there is no such resource.
    virtual std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const = 0;
};

// Built-in resources as files under one folder (assets/Resources). Paths are relative; a path that could
// leave the folder is treated as missing.
class FileBuiltInResources : public IBuiltInResources {
public:
    explicit FileBuiltInResources(std::filesystem::path root) : _root(std::move(root)) {}
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const override;
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _root;
};

} // namespace Orv::Core
