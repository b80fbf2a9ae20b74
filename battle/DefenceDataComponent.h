#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// An outpost defender's post.
struct DefenceDataComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> ReturnPivot;
};

} // namespace Orv::Battle
