#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// On the battle's camera entity: the scene's camera-control object, whose transform is the game camera.
struct CameraBrainComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> CameraControl;
};

} // namespace Orv::Ecs
