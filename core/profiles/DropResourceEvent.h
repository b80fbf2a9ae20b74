#pragma once

#include "core/config/ResourceAmount.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Orv::Core {

// Drops collectible piles of resources at a place.
struct DropResourceEvent {
    static constexpr bool IsEventData = true;
    std::vector<ResourceAmount> Rewards;
    glm::vec3 DropPosition{0.0F};
};

} // namespace Orv::Core
