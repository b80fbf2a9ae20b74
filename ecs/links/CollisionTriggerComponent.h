#pragma once

#include "ecs/links/CollisionTriggerView.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The trigger volume of a projectile or perk entity.
struct CollisionTriggerComponent {
    Engine::Scene::WeakRef<CollisionTriggerView> View;
};

} // namespace Orv::Ecs
