#pragma once

#include "core/config/ResourceAmount.h"
#include "core/config/TableRecord.h"

#include <memory>
#include <vector>

namespace Orv::Core {

// A cost, paid only as a whole.
struct Price {
    std::vector<ResourceAmount> ResourceAmounts;

    // The one shared free price (no amounts).
    static const std::shared_ptr<const Price>& Free();

    ORV_FIELDS(ResourceAmounts)
    ORV_TABLE_RECORD(Price)
};

} // namespace Orv::Core
