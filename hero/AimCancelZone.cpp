/*
 * Funnels the pointer entering, leaving and the zone being disabled through one setter, so the
 * local flag and the linked panel's copy change together; without a panel only the flag changes.
 */
#include "hero/AimCancelZone.h"

#include "hero/AbilityPanelView.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

void AimCancelZone::Fields(Engine::Serialize::FieldVisitor& visitor) { visitor("Panel", Panel); }

void AimCancelZone::SetPointing(bool pointing)
{
    _pointing = pointing;
    if (auto* panel = Panel.Get()) {
        panel->SetCancelPointing(pointing);
    }
}

void AimCancelZone::OnPointerEnter(Engine::Ui::PointerEventData&) { SetPointing(true); }
void AimCancelZone::OnPointerExit(Engine::Ui::PointerEventData&) { SetPointing(false); }
// A hidden zone is under no pointer.
void AimCancelZone::OnDisable() { SetPointing(false); }

} // namespace Orv::Hero
