#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace Engine::Physics {

void Collider::SetTrigger(bool isTrigger)
{
    _isTrigger = isTrigger;
    Physics::World().SetTrigger(_id, isTrigger);
}

Rigidbody* Collider::AttachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { Physics::Register(*this); }
void Collider::OnDisable() { Physics::Unregister(*this, false); }
void Collider::OnDestroy() { Physics::Unregister(*this, true); }

} // namespace Engine::Physics
