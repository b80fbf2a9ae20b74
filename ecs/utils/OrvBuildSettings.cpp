/*
 * Parses the build settings text into the struct and reports a bad document or a bad field as the
 * same exception type. The application version comes from a compile-time macro, not from that
 * text.
 */
#include "ecs/utils/OrvBuildSettings.h"

#include "engine/serialize/JsonReader.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace Orv::Ecs {

OrvBuildSettings OrvBuildSettings::FromJson(std::string_view text)
{
    // The last argument turns parse exceptions off; malformed text yields a discarded value, which
    // the next check catches.
    const auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        throw std::runtime_error(FilePath + ": the build settings are not a JSON object");
    }
    OrvBuildSettings settings;
    std::vector<std::string> errors;
    Engine::Serialize::JsonReader reader(FilePath, errors);
    reader.IgnoreUnknownKeys();
    reader.ReadObject(json, "", [&settings](Engine::Serialize::FieldVisitor& visit) { settings.Fields(visit); });
    // The reader collects its errors in the list, and the first one becomes the exception's
    // message.
    if (!errors.empty()) {
        throw std::runtime_error(errors.front());
    }
    return settings;
}

std::string OrvBuildSettings::ApplicationVersion()
{
    return ORV_APP_VERSION;
}

} // namespace Orv::Ecs
