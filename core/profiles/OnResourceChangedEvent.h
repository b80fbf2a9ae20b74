#pragma once

#include "engine/ecs/PackedEntity.h"

#include <string>

namespace Orv::Core {

// A counter changed; Incoming when the change was positive.
struct OnResourceChangedEvent {
    static constexpr bool IsEventData = true;
    std::string ResourceId;
    Engine::Ecs::PackedEntity ResourceLogicEntity;
    bool Incoming = false;
};

} // namespace Orv::Core
