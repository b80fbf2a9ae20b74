#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Battle {

// On a request entity of its own beside a copy of the behaviour just removed from PrevBehaviourOwner;
// that behaviour's system cleans up on the owner and deletes the request.
struct AiBehaviourDetachRequest {
    Engine::Ecs::PackedEntity PrevBehaviourOwner;
};

} // namespace Orv::Battle
