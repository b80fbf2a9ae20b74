#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/IBuiltInResources.h"
#include "core/config/RecordFields.h"

#include <string>

namespace Orv::Core {

// The addresses start-up needs before any configuration is loaded, read from the built-in resource
// "CoreSettings.json" so that no address lives in code.
struct CoreSettings {
    static constexpr const char* ResourcePath = "CoreSettings.json";

    // The address of the global configuration storage.
    std::string GlobalConfigAddress;
    // The screen template the prewarm loads ahead.
    std::string PrewarmScreenAddress;

    ORV_FIELDS(GlobalConfigAddress, PrewarmScreenAddress)

    // Throws ConfigError when the resource is missing or malformed.
    static CoreSettings Load(const IBuiltInResources& resources);
};

} // namespace Orv::Core
