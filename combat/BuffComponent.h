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

// A freed slot keeps its list's room: the list is emptied and refilled with every slowing hit.
inline void EngineEcsReset(BuffComponent& buffs)
{
    std::vector<std::string> room = std::move(buffs.BuffsAdded);
    room.clear();
    buffs = BuffComponent{};
    buffs.BuffsAdded = std::move(room);
}

} // namespace Orv::Combat
