#pragma once

#include "engine/ecs/PackedEntity.h"

#include <vector>

namespace Orv::Hero {

// On a dexterous shot's dash mover: whose dash it is and the layers whose collisions with the hero's body
// layer it switched off, to give back when the dash ends, whichever way it ends.
struct DexterousDashComponent {
    Engine::Ecs::PackedEntity Owner;
    int BodyLayer = -1;
    std::vector<int> IgnoredLayers;
};

} // namespace Orv::Hero
