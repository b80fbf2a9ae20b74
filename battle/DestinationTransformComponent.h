#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// A goal given as a transform (the Nexus, a target, a post), followed wherever it moves.
struct DestinationTransformComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> Value;
};

} // namespace Orv::Battle
