#pragma once

#include "core/config/State.h"
#include "core/config/StoredJson.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Orv::Core {

// The closed list of type names that stored profiles carry: the state kinds ("$type") and the building
// kinds ("BuildingType"), each written as its full name, a comma, a blank and the game's module name.
// Reading maps a stored name back only through this list; any other name is refused.
class ProfileTypes {
public:
    static constexpr std::string_view ModuleName = "Orv.Game";

    // "Configs.Meta.States.BuildingState, Orv.Game"; empty for a kind the list does not hold.
    static std::string StateTypeName(const State& state);
    // A new state of the stored kind, or null for an unknown name.
    static std::shared_ptr<State> CreateState(std::string_view typeName);

    // "NexusComponent" -> "Buildings.Nexus.NexusComponent, Orv.Game"; empty for an unknown kind.
    static std::string BuildingTypeName(std::string_view markerName);
    // The reverse; nothing for an unknown name.
    static std::optional<std::string> BuildingMarkerName(std::string_view typeName);
};

// The stored kinds of the profiles' states, for the stored JSON form.
std::span<const StoredKind<State>> StoredKinds(const State*);

} // namespace Orv::Core
