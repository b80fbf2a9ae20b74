#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <functional>

namespace Orv::Ecs {

// A trigger volume of a view: every collider entering it is handed to OnTriggerEnterAction while one is
// set; clearing the action silences the view.
class CollisionTriggerView : public Engine::Scene::Component, public Engine::Physics::ITriggerHandler {
public:
    std::function<void(Engine::Physics::Collider&)> OnTriggerEnterAction;

    Engine::Physics::Collider* TriggerCollider() const { return _triggerCollider.Get(); }
    void SetTriggerCollider(Engine::Physics::Collider* collider) { _triggerCollider.Reset(collider); }

    void OnTriggerEnter(Engine::Physics::Collider& other) override;
    void OnTriggerExit(Engine::Physics::Collider&) override {}

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

private:
    Engine::Scene::WeakRef<Engine::Physics::Collider> _triggerCollider;
};

} // namespace Orv::Ecs
