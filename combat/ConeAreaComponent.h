#pragma once

#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"
#include <glm/vec3.hpp>

namespace Orv::Combat {

// On a cone-area entity: the transform it hangs on and its corners in world space.
struct ConeAreaComponent {
    Engine::Scene::WeakRef<Engine::Scene::Transform> Pivot;
    glm::vec3 L1Point{0.0f};
    glm::vec3 R1Point{0.0f};
    glm::vec3 R2Point{0.0f};
    glm::vec3 L2Point{0.0f};
};

} // namespace Orv::Combat
