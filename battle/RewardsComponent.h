#pragma once

#include "core/config/ResourceAmount.h"
#include <vector>

namespace Orv::Battle {

// A reward an entity carries; the death reward drops it.
struct RewardsComponent {
    std::vector<Orv::Core::ResourceAmount> Resources;
};

} // namespace Orv::Battle
