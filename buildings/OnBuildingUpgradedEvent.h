#pragma once

#include "core/config/ResourceAmount.h"

#include <string>
#include <vector>

namespace Orv::Buildings {

// On a building that rose one level; SpotId is the spot's text (empty for the Nexus), Price what was paid.
struct OnBuildingUpgradedEvent {
    static constexpr bool IsEventData = true;
    std::string BuildingId;
    std::string SpotId;
    std::vector<Orv::Core::ResourceAmount> Price;
};

} // namespace Orv::Buildings
