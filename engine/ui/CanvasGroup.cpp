/*
 * Visits a canvas group's values and combines the groups that apply to an object.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Engine::Ui {

void CanvasGroup::Fields(Serialize::FieldVisitor& visitor)
{
    Alpha.Visit(visitor, "Alpha");
    Interactable.Visit(visitor, "Interactable");
    BlocksRaycasts.Visit(visitor, "BlocksRaycasts");
    IgnoreParentGroups.Visit(visitor, "IgnoreParentGroups");
}

CanvasGroup::Effective CanvasGroup::At(const Scene::GameObject& object)
{
    Effective effective;
    for (const Scene::Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        const auto* group = t->GetGameObject().GetComponent<CanvasGroup>();
        // A disabled group is passed over entirely, so its IgnoreParentGroups does not stop the
        // walk either.
        if (group == nullptr || !group->Enabled()) {
            continue;
        }
        // Alphas of 0.5 here and 0.8 on a parent give 0.4.
        effective.Alpha *= group->Alpha;
        effective.Interactable = effective.Interactable && group->Interactable;
        effective.BlocksRaycasts = effective.BlocksRaycasts && group->BlocksRaycasts;
        // Tested after the merge, so the group that cuts the chain still counts.
        if (group->IgnoreParentGroups) {
            break;
        }
    }
    return effective;
}

} // namespace Engine::Ui
