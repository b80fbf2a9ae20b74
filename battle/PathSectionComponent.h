#pragma once

#include <string>

namespace Orv::Battle {

// A road-section entity: the id of its navigation graph.
struct PathSectionComponent {
    std::string PathGraphId;
};

} // namespace Orv::Battle
