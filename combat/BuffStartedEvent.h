#pragma once

#include "engine/ecs/PackedEntity.h"

#include <string>

namespace Orv::Combat {

// Untargeted: the buff with id BuffComponent was freshly applied to the victim Target.
struct BuffStartedEvent {
    static constexpr bool IsEventData = true;
    std::string BuffComponent;
    Engine::Ecs::PackedEntity Target;
};

} // namespace Orv::Combat
