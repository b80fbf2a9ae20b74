#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The physics body that moves an entity's view.
struct RigidbodyComponent {
    Engine::Scene::WeakRef<Engine::Physics::Rigidbody> Rigidbody;
};

} // namespace Orv::Ecs
