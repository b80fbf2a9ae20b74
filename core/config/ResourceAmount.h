#pragma once

#include "core/config/BinaryReader.h"
#include "core/config/BinaryWriter.h"
#include "core/config/RecordFields.h"

#include <cstdint>
#include <string>

namespace Orv::Core {

class JsonObject;

// An amount of one resource: in prices, rewards and drops.
struct ResourceAmount {
    static constexpr int MemberCount = 2;

    std::string ResourceId;
    std::int32_t Amount = 0;

    void Write(BinaryWriter& writer) const;
    static ResourceAmount Read(BinaryReader& reader);
    ORV_FIELDS(ResourceId, Amount)
    bool operator==(const ResourceAmount&) const = default;
};

} // namespace Orv::Core
