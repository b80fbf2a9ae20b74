#pragma once

#include "core/config/ConfigJson.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Orv::Core {

// Names a building, tower, enemy or health-bar kind by the class of its marker component. Configuration
// lookups compare that class name; the marker carries no data. JSON: {"$type": "NexusComponent"}.
struct EntityKindMarker {
    std::string TypeName;

    // The marker classes the game defines; content naming any other is rejected.
    static std::span<const std::string_view> KnownKinds();
    static std::shared_ptr<EntityKindMarker> FromJson(const JsonValue& value);
    static std::shared_ptr<EntityKindMarker> Of(std::string_view typeName);

    [[nodiscard]] bool Is(std::string_view typeName) const { return TypeName == typeName; }
};

using MarkerPtr = std::shared_ptr<const EntityKindMarker>;

// True when the marker exists and is of that class.
[[nodiscard]] inline bool IsKind(const std::shared_ptr<EntityKindMarker>& marker, std::string_view typeName)
{
    return marker && marker->Is(typeName);
}

// A component held by value in configuration (the buff kinds and buffable kinds): its class name and its
// authored fields, for the buff code to read by name. JSON: {"$type": "SpeedDebuffComponent", ...}.
struct BoxedComponent {
    std::string TypeName;
    nlohmann::json Fields;

    static std::shared_ptr<BoxedComponent> FromJson(const JsonValue& value);
};

} // namespace Orv::Core
