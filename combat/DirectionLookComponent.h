#pragma once

#include "combat/RotateAxis.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <glm/vec3.hpp>

namespace Orv::Combat {

// A turner: the transform that turns, the axis it turns about, its speed in degrees per second and the
// world direction it should face (any length; zero leaves the pivot still).
struct DirectionLookComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> RotationPivot;
    RotateAxis Axis = RotateAxis::Y;
    float RotationSpeed = 0.0f;
    glm::vec3 LookDirection{0.0f};
};

} // namespace Orv::Combat
