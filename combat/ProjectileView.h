#pragma once

#include "engine/ecs/PackedEntity.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>

namespace Engine::Scene {
class GameObject;
class Transform;
}

namespace Orv::Combat {

class ProjectileSystem;

// On a projectile template (which also carries an EntityReference, a rigid body and a trigger view): the
// model shown while it flies, the part turned along its path, and the object switched on when it ends.
class ProjectileView : public Engine::Scene::Component {
public:
    Engine::Scene::GameObject* MeshHolder = nullptr;
    Engine::Scene::Transform* RotationPivot = nullptr;
    // Optional: shown when the flight ends (its particles play on activation).
    Engine::Scene::GameObject* CollapseParticle = nullptr;

    // The flight the view shows, set by the projectile system at each launch: the trigger's callback only
    // holds the view and reads these, so that a launch allocates no callback state.
    std::weak_ptr<ProjectileSystem*> System;
    Engine::Ecs::PackedEntity Projectile;
    std::uint32_t TargetMask = 0;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    // The trigger's callback holds this view: it goes with it.
    void OnDestroy() override;
};

} // namespace Orv::Combat
