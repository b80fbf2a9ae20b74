#pragma once

#include "combat/RotateAxis.h"
#include "engine/ecs/SystemGroup.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::Scene {
class Transform;
}

namespace Orv::Combat {

// Turns each turner's pivot towards its LookDirection by at most RotationSpeed x the scaled frame time
// degrees, about its one axis (Y: yaw only, tilt and roll kept; X: tilt only; Z: the pivot's Z angle takes
// the look rotation's tilt). Entities under a tutorial control block (BlockControlComponent) do not turn.
class DirectionLookSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // One step of turning; also used by the hero's own facing.
    static void RotateToDirection(Engine::Scene::Transform& pivot, const glm::vec3& lookDirection,
                                  float rotationSpeed, RotateAxis axis, float deltaTime);

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _lookFilter = nullptr;
};

} // namespace Orv::Combat
