/*
 * Hands out three pivots of the Nexus view, each falling back to the view's own transform when its
 * field is unset, so a template may leave pivots out and callers still get a transform rather than
 * null.
 */
#include "battle/NexusView.h"

#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

void NexusView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_teleportationPivot", _teleportationPivot);
    visitor("_expansionPivot", _expansionPivot);
    visitor("_getHitPivot", _getHitPivot);
}

Engine::Scene::Transform* NexusView::TeleportationPivot() const
{
    return _teleportationPivot != nullptr ? _teleportationPivot : &GetTransform();
}

Engine::Scene::Transform* NexusView::ExpansionPivot() const
{
    return _expansionPivot != nullptr ? _expansionPivot : &GetTransform();
}

Engine::Scene::Transform* NexusView::GetHitPivot() const
{
    return _getHitPivot != nullptr ? _getHitPivot : &GetTransform();
}

} // namespace Orv::Battle
