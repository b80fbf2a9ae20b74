#pragma once

#include "engine/ecs/PackedEntity.h"

#include <string>
#include <vector>

namespace Orv::Combat {

// On a buffed entity (the victim): the ids of its running buffs in the order they were applied and the
// attacker of the latest application. Added with the first buff, removed when the list empties.
struct BuffComponent {
    std::vector<std::string> BuffsAdded;
    Engine::Ecs::PackedEntity Attacker;
};

} // namespace Orv::Combat
