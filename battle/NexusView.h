#pragma once

#include "engine/scene/Component.h"

namespace Engine::Scene {
class Transform;
}

namespace Orv::Battle {

// The Nexus's scene view: where the recalled hero is placed, where the bubble's expansion plays and where
// hits on the Nexus show their effect. Each pivot defaults to the view's own transform.
class NexusView final : public Engine::Scene::Component {
public:
    Engine::Scene::Transform* TeleportationPivot() const;
    Engine::Scene::Transform* ExpansionPivot() const;
    Engine::Scene::Transform* GetHitPivot() const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::Transform* _teleportationPivot = nullptr;
    Engine::Scene::Transform* _expansionPivot = nullptr;
    Engine::Scene::Transform* _getHitPivot = nullptr;
};

} // namespace Orv::Battle
