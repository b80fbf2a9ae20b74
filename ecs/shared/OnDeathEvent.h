#pragma once

#include "ecs/shared/Owner.h"

#include <glm/vec3.hpp>

namespace Orv::Ecs {

// One-frame event on an entity that died.
struct OnDeathEvent {
    static constexpr bool IsEventData = true;

    glm::vec3 LastPosition{0.0f};
    Owner KillOwner = Owner::None;
};

} // namespace Orv::Ecs
