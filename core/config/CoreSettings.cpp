/*
 * Reads the start-up settings in three steps, each of which reports its failure as a ConfigError:
 * fetch the bytes, parse the JSON, then read the record from it.
 */
#include "core/config/CoreSettings.h"

namespace Orv::Core {

CoreSettings CoreSettings::Load(const IBuiltInResources& resources)
{
    auto bytes = resources.LoadBytes(ResourcePath);
    if (!bytes) {
        throw ConfigError(std::string("error finding config:") + ResourcePath);
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(bytes->begin(), bytes->end());
    } catch (const nlohmann::json::parse_error& error) {
        throw ConfigError(std::string(ResourcePath) + ": " + error.what());
    }
    // A reference would need the loading that these settings precede, so the resolver rejects each
    // address it is asked for.
    ConfigJsonContext context([](const std::string& address) -> nlohmann::json {
        throw ConfigError(address + ": references are not allowed in the core settings");
    });
    return *context.ReadDocument<CoreSettings>(document, ResourcePath);
}

} // namespace Orv::Core
