#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// Marks an origin of target search.
struct CanHasTargetComponent {
    // The filter whose entities are the origin's candidates.
    Engine::Ecs::Filter* TargetFilter = nullptr;
    // The re-check timer; an empty or dead one counts as expired.
    Engine::Ecs::PackedEntity DelayEntity;
};

} // namespace Orv::Combat
