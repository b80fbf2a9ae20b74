#pragma once

#include <string>

namespace Orv::Buildings {

// An outpost: its id and the enemies that guard it.
struct OutpostComponent {
    std::string Id;
    int TotalEnemiesCount = 0;
};

} // namespace Orv::Buildings
