#include "ecs/utils/OrvBuildSettings.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace Orv::Ecs {

OrvBuildSettings OrvBuildSettings::FromJson(std::string_view text)
{
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw std::runtime_error("the build settings are not a JSON object");
    }
    OrvBuildSettings settings;
    if (const auto code = json.find("VersionCode"); code != json.end()) {
        if (!code->is_number_integer()) {
            throw std::runtime_error("VersionCode is not an integer");
        }
        const auto value = code->get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            throw std::runtime_error("VersionCode is out of range");
        }
        settings.VersionCode = static_cast<int>(value);
    }
    return settings;
}

std::string OrvBuildSettings::ApplicationVersion()
{
    return ORV_APP_VERSION;
}

} // namespace Orv::Ecs
