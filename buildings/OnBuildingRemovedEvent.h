#pragma once

#include "core/config/ResourceAmount.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::Buildings {

// A building was taken off its spot; Price is what it had cost.
struct OnBuildingRemovedEvent {
    static constexpr bool IsEventData = true;
    std::string BuildingId;
    std::int32_t SpotId = 0;
    std::vector<Orv::Core::ResourceAmount> Price;
};

} // namespace Orv::Buildings
