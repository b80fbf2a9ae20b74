#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The transform that stands for the entity in the scene (normally its view's).
struct TransformComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> Transform;
};

} // namespace Orv::Ecs
