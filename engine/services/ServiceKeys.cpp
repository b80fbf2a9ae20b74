/*
 * Reads two SDK keys from the build settings and keeps only those with the right shape. Load
 * parses the file, FromBuildSettings requires an object, and ReadKey checks each member with the
 * validator it is given. A bad file leaves both keys empty, while a bad member leaves the other
 * key untouched.
 */
#include "engine/services/ServiceKeys.h"

#include "engine/core/Log.h"

#include <array>
#include <fstream>

namespace Engine::Services {

namespace {

bool IsLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Range tests keep this to ASCII; std::isalnum depends on the locale and is undefined for negative
// char values.
bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string ReadKey(const nlohmann::json& settings, std::string_view member, bool (*valid)(std::string_view))
{
    const auto found = settings.find(member);
    if (found == settings.end() || !found->is_string()) {
        Core::Log::Warning("Build settings have no {} key; the service runs unkeyed", member);
        return {};
    }
    const std::string key = found->get<std::string>();
    if (!valid(key)) {
        // The message names the member but not its value, which keeps the key text out of the log.
        Core::Log::Warning("Build settings {} key is malformed; the service runs unkeyed", member);
        return {};
    }
    return key;
}

} // namespace

bool ServiceKeys::IsApplicationKey(std::string_view key)
{
    // The groups add up to 32 digits, and four hyphens make 36 characters, with the hyphens at
    // indexes 8, 13, 18 and 23.
    static constexpr std::array<std::size_t, 5> groups{8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (group > 0) {
            if (at >= key.size() || key[at] != '-') {
                return false;
            }
            ++at;
        }
        for (std::size_t i = 0; i < groups[group]; ++i, ++at) {
            if (at >= key.size() || !IsLowerHex(key[at])) {
                return false;
            }
        }
    }
    // Refuses trailing text: a 37-character key can pass every group, but the walk stops at 36.
    return at == key.size();
}

bool ServiceKeys::IsDeveloperKey(std::string_view key)
{
    if (key.size() != 22) {
        return false;
    }
    for (char c : key) {
        if (!IsAsciiAlnum(c)) {
            return false;
        }
    }
    return true;
}

ServiceKeys ServiceKeys::FromBuildSettings(const nlohmann::json& settings)
{
    ServiceKeys keys;
    if (!settings.is_object()) {
        Core::Log::Error("Build settings are not a JSON object; services run unkeyed");
        return keys;
    }
    keys.AnalyticsApplicationKey = ReadKey(settings, AnalyticsKeyMember, &IsApplicationKey);
    keys.AttributionDeveloperKey = ReadKey(settings, AttributionKeyMember, &IsDeveloperKey);
    return keys;
}

ServiceKeys ServiceKeys::Load(const std::filesystem::path& buildSettingsFile)
{
    std::ifstream in(buildSettingsFile);
    if (!in) {
        Core::Log::Error("Build settings cannot be read: {}", buildSettingsFile.string());
        return {};
    }
    // The false argument turns parse exceptions off, so bad JSON comes back as a discarded value
    // that is tested next.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded()) {
        Core::Log::Error("Build settings are not valid JSON: {}", buildSettingsFile.string());
        return {};
    }
    return FromBuildSettings(settings);
}

} // namespace Engine::Services
