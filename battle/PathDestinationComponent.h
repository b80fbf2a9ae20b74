#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// The end of a wave enemy's route: the Nexus.
struct PathDestinationComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> DestinationTransform;
};

} // namespace Orv::Battle
