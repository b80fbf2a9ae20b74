#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Battle {

// On an outpost defender for its whole life.
struct OutpostEnemyComponent {
    Engine::Ecs::PackedEntity LinkedOutpost;
    int SpawnPointIndex = 0;
};

} // namespace Orv::Battle
