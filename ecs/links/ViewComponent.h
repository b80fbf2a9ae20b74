#pragma once

#include "ecs/links/EntityReference.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// The entity's view; it may have been destroyed since, which readers test.
struct ViewComponent {
    Engine::Scene::WeakRef<EntityReference> View;
};

} // namespace Orv::Ecs
