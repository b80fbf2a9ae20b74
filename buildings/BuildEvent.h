#pragma once

#include "core/config/EntityKindMarker.h"
#include "core/config/UpgradeItem.h"

#include <cstdint>
#include <memory>

namespace Orv::Buildings {

// Builds on a spot the first level the upgrade item grants; Type names the building kind.
struct BuildEvent {
    static constexpr bool IsEventData = true;
    std::int32_t SpotId = 0;
    std::shared_ptr<Orv::Core::EntityKindMarker> Type;
    std::shared_ptr<const Orv::Core::UpgradeItem> UpgradeItem;
};

} // namespace Orv::Buildings
