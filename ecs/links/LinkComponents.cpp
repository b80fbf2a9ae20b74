/*
 * Lists the serialized fields of the two providers and the trigger view for a field visitor, and
 * forwards trigger entries to the view's action.
 */
#include "ecs/links/AnimatorProvider.h"
#include "ecs/links/CollisionTriggerView.h"
#include "ecs/links/TransformProvider.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Ecs {

void TransformProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("transform", transform);
}

void AnimatorProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_animator", _animator);
}

void CollisionTriggerView::OnTriggerEnter(Engine::Physics::Collider& other)
{
    // Calling an empty std::function throws, so an entry without an action set is dropped here.
    if (OnTriggerEnterAction) {
        OnTriggerEnterAction(other);
    }
}

void CollisionTriggerView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_triggerCollider", _triggerCollider);
}

} // namespace Orv::Ecs
