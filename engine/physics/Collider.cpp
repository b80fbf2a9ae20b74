/*
 * Ties collider components to the physics world through Physics. Enabling registers the collider,
 * disabling only switches it off in the world and keeps its handle, and destroying removes it. A
 * handle counts only while _epoch matches that of Physics.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Engine::Physics {

void Collider::SetTrigger(bool isTrigger)
{
    _isTrigger = isTrigger;
    // With no match the flag is only kept here, and Register hands it to the world later.
    if (_epoch == Physics::_epoch) {
        Physics::World().SetTrigger(_id, isTrigger);
    }
}

ColliderId Collider::Id() const { return _epoch == Physics::_epoch ? _id : ColliderId{}; }

Rigidbody* Collider::FindAttachedRigidbody() const
{
    const Scene::GameObject& object = GetGameObject();
    Rigidbody* body = GetComponentInParent<Rigidbody>();
    // A body found on a parent is not remembered, so the next call walks up again.
    _ownBody = body != nullptr && &body->GetGameObject() == &object ? body : nullptr;
    return body;
}

void Collider::OnEnable() { Physics::Register(*this); }
void Collider::OnDisable() { Physics::Unregister(*this, false); }
void Collider::OnDestroy() { Physics::Unregister(*this, true); }

void Collider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Center", Center);
    // A value loaded here bypasses SetTrigger; the next sync passes the change to the world.
    visitor("IsTrigger", _isTrigger);
}

void SphereCollider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    Collider::Fields(visitor);
    visitor("Radius", Radius);
}

void BoxCollider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    Collider::Fields(visitor);
    visitor("Size", Size);
}

void CapsuleCollider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    Collider::Fields(visitor);
    visitor("Radius", Radius);
    visitor("Height", Height);
    visitor("Direction", Direction);
}

} // namespace Engine::Physics
