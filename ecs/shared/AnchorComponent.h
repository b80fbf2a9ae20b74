#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The scene point above which an entity's world-anchored interface is shown.
struct AnchorComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> WorldAnchor;
};

} // namespace Orv::Ecs
