#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::Services {

// The SDK keys of a build. They come from the build settings resource, read once at start, so that no
// key is ever written into the source. A missing or malformed key is logged and left empty: the
// services then run unkeyed, as a misconfigured SDK would, and the game goes on.
struct ServiceKeys {
    static constexpr std::string_view AnalyticsKeyMember = "AnalyticsApplicationKey";
    static constexpr std::string_view AttributionKeyMember = "AttributionDeveloperKey";

    // Five groups of 8, 4, 4, 4 and 12 lower-case hexadecimal digits joined by hyphens.
    std::string AnalyticsApplicationKey;
    // 22 ASCII letters and digits.
    std::string AttributionDeveloperKey;

    [[nodiscard]] static bool IsApplicationKey(std::string_view key);
    [[nodiscard]] static bool IsDeveloperKey(std::string_view key);

    static ServiceKeys FromBuildSettings(const nlohmann::json& settings);
    // Reads the build settings JSON file; an unreadable file gives empty keys and one logged error.
    static ServiceKeys Load(const std::filesystem::path& buildSettingsFile);
};

} // namespace Engine::Services
