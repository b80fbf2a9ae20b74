#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// The attack-range ring of an entity's view (copied from its DebugAreaProvider): the root shown while the
// attack debugging is on, and the ring scaled to the entity's range.
struct DebugAreaComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> AreaRoot;
    Engine::Scene::WeakRef<Engine::Scene::Transform> AreaView;
};

} // namespace Orv::Battle
