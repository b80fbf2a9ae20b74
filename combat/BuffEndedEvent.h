#pragma once

#include "engine/ecs/PackedEntity.h"

#include <string>

namespace Orv::Combat {

// Untargeted: the buff with id BuffComponent ended on the victim Target.
struct BuffEndedEvent {
    static constexpr bool IsEventData = true;
    std::string BuffComponent;
    Engine::Ecs::PackedEntity Target;
};

} // namespace Orv::Combat
