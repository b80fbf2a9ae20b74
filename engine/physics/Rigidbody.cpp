/*
 * Passes a component's motion calls on to its body in the physics world, found through a handle
 * and an epoch. Reads come from the world while the handle is live, and otherwise fall back to the
 * stored velocity or the transform. Enabling registers the component with Physics, disabling
 * unregisters it, and destruction clears the pointers that colliders hold to it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

namespace Engine::Physics {

// The epoch goes first: on a mismatch the id is not put to the world's IsAlive at all.
bool Rigidbody::Live() const { return _epoch == Physics::_epoch && Physics::World().IsAlive(_id); }

void Rigidbody::SetKinematic(bool kinematic)
{
    _kinematic = kinematic;
    if (Live()) {
        Physics::World().SetBodyType(_id, kinematic ? BodyType::Kinematic : BodyType::Velocity);
    }
}

glm::vec3 Rigidbody::Velocity() const
{
    return Live() ? Physics::World().GetVelocity(_id) : _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    // Stored with or without a live body, since Velocity returns this copy when there is none.
    _velocity = velocity;
    if (Live()) {
        Physics::World().SetVelocity(_id, velocity);
    }
}

// The world leaves a dead handle alone: only the epoch is Live's to test here.
void Rigidbody::MovePosition(const glm::vec3& position)
{
    if (_epoch == Physics::_epoch) {
        Physics::World().MovePosition(_id, position);
    }
}

void Rigidbody::MoveRotation(const glm::quat& rotation)
{
    if (_epoch == Physics::_epoch) {
        Physics::World().MoveRotation(_id, rotation);
    }
}

glm::vec3 Rigidbody::Position() const
{
    return Live() ? Physics::World().GetPosition(_id) : GetTransform().Position();
}

glm::quat Rigidbody::Rotation() const
{
    return Live() ? Physics::World().GetRotation(_id) : GetTransform().Rotation();
}

void Rigidbody::OnEnable() { Physics::Register(*this); }
void Rigidbody::OnDisable() { Physics::Unregister(*this); }

void Rigidbody::OnDestroy()
{
    for (const auto& component : GetGameObject().Components()) {
        // A collider whose _ownBody is some other body keeps it.
        if (auto* collider = dynamic_cast<Collider*>(component.get()); collider != nullptr && collider->_ownBody == this) {
            collider->_ownBody = nullptr;
        }
    }
}

void Rigidbody::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("IsKinematic", _kinematic);
}

} // namespace Engine::Physics
