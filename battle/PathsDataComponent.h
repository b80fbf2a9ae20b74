#pragma once

#include <set>
#include <string>
#include <vector>

namespace Orv::Battle {

// On the level entity: element i holds the graph ids of every route that wave i's enemies can walk.
struct PathsDataComponent {
    std::vector<std::set<std::string>> WaveActivePaths;
};

} // namespace Orv::Battle
