#pragma once

#include "engine/camera/VirtualCamera.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// On the battle's camera entity.
struct VirtualCameraComponent {
    Engine::Scene::WeakRef<Engine::Camera::VirtualCamera> VirtualCamera;
};

} // namespace Orv::Battle
