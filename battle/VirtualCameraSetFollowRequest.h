#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// Request entity: make the battle camera follow Target; waits until a camera exists.
struct VirtualCameraSetFollowRequest {
    Engine::Scene::WeakRef<Engine::Scene::Transform> Target;
};

} // namespace Orv::Battle
