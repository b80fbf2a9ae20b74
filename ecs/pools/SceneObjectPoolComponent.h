#pragma once

#include "ecs/pools/ISceneObjectPool.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// On an entity whose view came from a pool: the view and the pool it goes back to (null once the pool
// is gone).
struct SceneObjectPoolComponent {
    Engine::Scene::WeakRef<Engine::Scene::Component> Provider;
    SceneObjectPoolRef Pool;
};

} // namespace Orv::Ecs
