#pragma once

#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Targeted at a tick entity: one tick of a periodic buff cast by Source on Target for side Owner.
struct TriggerOverTimeEvent {
    static constexpr bool IsEventData = true;
    Engine::Ecs::PackedEntity Source;
    Engine::Ecs::PackedEntity Target;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
};

} // namespace Orv::Combat
