#pragma once

#include <cstdint>
#include <string>

namespace Orv::Core {

// Adds Diff (may be negative) to a resource.
struct ResourceChangeEvent {
    static constexpr bool IsEventData = true;
    std::string ResourceId;
    std::int32_t Diff = 0;
};

} // namespace Orv::Core
