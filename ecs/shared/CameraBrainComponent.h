#pragma once

#include "engine/camera/CameraBrain.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Ecs {

// On the battle's camera entity when the scene has a camera brain: the brain that places the output camera.
struct CameraBrainComponent {
    Engine::Scene::WeakRef<Engine::Camera::CameraBrain> Brain;
};

} // namespace Orv::Ecs
