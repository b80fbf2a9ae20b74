/*
 * Passes the feedback set on the view to the entity's component as a weak reference, so the entity
 * does not keep the player alive.
 */
#include "combat/OnHitFeedbackProvider.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Combat {

void OnHitFeedbackProvider::AddComponent(std::int32_t entity, Engine::Ecs::World* world)
{
    world->GetStore<OnHitFeedbackComponent>().Add(entity).Feedback = Component.Feedback;
}

void OnHitFeedbackProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Feedback", Component.Feedback);
}

} // namespace Orv::Combat
