/*
 * Hands the view's three scene references to the field visitor and, when destroyed, clears the
 * callback on the trigger view of the same object, if it has one.
 */
#include "combat/ProjectileView.h"

#include "ecs/links/CollisionTriggerView.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Combat {

void ProjectileView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MeshHolder", MeshHolder);
    visitor("RotationPivot", RotationPivot);
    visitor("CollapseParticle", CollapseParticle);
}

void ProjectileView::OnDestroy()
{
    if (auto* trigger = GetGameObject().GetComponent<Orv::Ecs::CollisionTriggerView>()) {
        trigger->OnTriggerEnterAction = nullptr;
    }
}

} // namespace Orv::Combat
