#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Combat {

// On a target-group entity: the origin whose group it is. The group searches delete a group once its origin
// no longer exists, so groups do not outlive the fighters that made them.
struct TargetGroupOwnerComponent {
    Engine::Ecs::PackedEntity Owner;
};

} // namespace Orv::Combat
