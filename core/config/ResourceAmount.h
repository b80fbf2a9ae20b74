#pragma once

#include "core/config/TableRecord.h"

#include <cstdint>
#include <string>

namespace Orv::Core {

// An amount of one resource: in prices, rewards and drops.
struct ResourceAmount {
    std::string ResourceId;
    std::int32_t Amount = 0;

    ORV_FIELDS(ResourceId, Amount)
    ORV_TABLE_RECORD(ResourceAmount)
    bool operator==(const ResourceAmount&) const = default;
};

} // namespace Orv::Core
