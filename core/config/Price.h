#pragma once

#include "core/config/RecordFields.h"
#include "core/config/ResourceAmount.h"

#include <memory>
#include <vector>

namespace Orv::Core {

// A cost, paid only as a whole.
struct Price {
    static constexpr int MemberCount = 1;

    std::vector<ResourceAmount> ResourceAmounts;

    // The one shared free price (no amounts).
    static const std::shared_ptr<const Price>& Free();

    void Write(BinaryWriter& writer) const;
    static std::shared_ptr<Price> Read(BinaryReader& reader);
    ORV_FIELDS(ResourceAmounts)
};

} // namespace Orv::Core
