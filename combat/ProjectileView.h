#pragma once

#include "engine/scene/Component.h"

namespace Engine::Scene {
class GameObject;
class Transform;
}

namespace Orv::Combat {

// On a projectile template (which also carries an EntityReference, a rigid body and a trigger view): the
// model shown while it flies, the part turned along its path, and the object switched on when it ends.
class ProjectileView : public Engine::Scene::Component {
public:
    Engine::Scene::GameObject* MeshHolder = nullptr;
    Engine::Scene::Transform* RotationPivot = nullptr;
    // Optional: shown when the flight ends (its particles play on activation).
    Engine::Scene::GameObject* CollapseParticle = nullptr;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Combat
