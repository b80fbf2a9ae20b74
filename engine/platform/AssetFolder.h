#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace Engine::Platform {

// Where the content pack is. A folder holds the pack when it has Scenes/BuildList.json. The --assets
// folder when one is given (and nothing else: a wrong flag is an error, not a quiet fallback); else the
// first of: assets/ beside the binary, ../share/orv/assets from the binary (what `cmake --install` lays
// out), the build's own source folder. Throws std::runtime_error "assets not found at ..." naming every
// place it looked.
class AssetFolder {
public:
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& flag);
    // The same with the binary's folder and the build's folder given (tests).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& flag,
                                         const std::filesystem::path& executableFolder,
                                         const std::filesystem::path& buildFolder);
    // The places looked at without a flag, in order.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& executableFolder,
                                                         const std::filesystem::path& buildFolder);
    static bool HoldsPack(const std::filesystem::path& folder);
    // The folder of the running binary (empty when the system does not say).
    static std::filesystem::path ExecutableFolder();
};

} // namespace Engine::Platform
