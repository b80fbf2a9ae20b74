#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// On an outpost entity with a view: the transform at the centre of the outpost (none without a view).
struct OutpostViewComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> OutpostCenter;
};

} // namespace Orv::Battle
