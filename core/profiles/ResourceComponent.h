#pragma once

#include <string>

namespace Orv::Core {

// One resource of the player and its amount.
struct ResourceComponent {
    std::string Id;
    int Value = 0;
};

} // namespace Orv::Core
