#pragma once

#include <cstdint>
#include <string>

namespace Orv::Core {

// The counter of one resource; one entity per configured resource in the battle world.
struct ResourceComponent {
    std::string Id;
    std::int32_t Value = 0;
};

} // namespace Orv::Core
