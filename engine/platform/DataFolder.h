#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Engine::Platform {

// Where the player's own data lives (preferences, the stable installation identifier): the --data
// folder when one is given, else $XDG_DATA_HOME/orv, else ~/.local/share/orv.
class DataFolder {
public:
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overrideFolder = std::nullopt);
    // The same with the environment read through `environment` (tests).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overrideFolder,
                                         const Environment& environment);
    static std::optional<std::string> ProcessEnvironment(const char* name);
};

} // namespace Engine::Platform
