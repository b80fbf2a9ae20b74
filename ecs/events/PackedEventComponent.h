#pragma once

#include "ecs/events/EventBox.h"
#include "engine/ecs/PackedEntity.h"

#include <optional>

namespace Orv::Ecs {

// On a carrier entity: one sent event waiting for the unpacking.
struct PackedEventComponent {
    // An independent copy of the sent value; its runtime type is the event type.
    EventBox EventData;
    // The target; empty for an event without one.
    std::optional<Engine::Ecs::PackedEntity> AttachTo;
};

} // namespace Orv::Ecs
