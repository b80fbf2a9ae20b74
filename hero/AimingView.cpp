/*
 * Sizes an aim marker and finds markers by kind, over links that the serialized fields fill in.
 */
#include "hero/AimingView.h"
#include "hero/AimingViewProvider.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

void AimingView::SetLength(float length)
{
    if (auto* base = _base.Get()) {
        glm::vec3 scale = base->LocalScale();
        scale.z = length;
        base->SetLocalScale(scale);
    }
}

void AimingView::Fields(Engine::Serialize::FieldVisitor& visitor) { visitor("_base", _base); }

void AimViewRefer::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Type", Type);
    visitor("View", View);
}

AimingView* AimingViewProvider::GetAimView(std::string_view type) const
{
    // The match is exact and case-sensitive. An entry whose view link is empty still ends the
    // search, with null, so a later entry of the same type is not tried.
    for (const AimViewRefer& refer : _aimingViews) {
        if (refer.Type == type) {
            return refer.View.Get();
        }
    }
    return nullptr;
}

void AimingViewProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_aimingViewHolder", _aimingViewHolder);
    visitor("_aimingViews", _aimingViews);
}

} // namespace Orv::Hero
