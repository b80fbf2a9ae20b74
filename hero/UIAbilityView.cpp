/*
 * Holds the parts of one ability button and switches them together. SetInteractive drives the
 * whole button and passes its state on to SetUpgradeInteractive, which can also be called alone.
 * Unset parts are skipped, so a layout may leave them out.
 */
#include "hero/UIAbilityView.h"

#include "engine/serialize/FieldVisitor.h"

#include <string>

namespace Orv::Hero {

void UIAbilityView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("icon", icon);
    visitor("lockedImage", lockedImage);
    visitor("aimingButton", aimingButton);
    visitor("mainProgress", mainProgress);
    visitor("level", level);
    visitor("chargesHolder", chargesHolder);
    visitor("charges", charges);
    visitor("chargesProgress", chargesProgress);
    visitor("upgradeButton", upgradeButton);
    visitor("upgradeGlow", upgradeGlow);
    visitor("OnTapParticle", OnTapParticle);
    visitor("OnGuidePushParticle", OnGuidePushParticle);
    visitor("OnGuideReleaseParticle", OnGuideReleaseParticle);
    visitor("_inactiveBox", _inactiveBox);
}

void UIAbilityView::SetInteractive(bool interactive)
{
    _interactive = interactive;
    // The inactive box is the inverse of the state: it shows while the button cannot be used.
    ShowPart(_inactiveBox, !interactive);
    SetUpgradeInteractive(interactive);
}

void UIAbilityView::SetUpgradeInteractive(bool interactive)
{
    if (auto* button = upgradeButton.Get()) {
        button->SetInteractable(interactive);
        // The glow follows the upgrade button and is not touched when there is none.
        ShowPart(upgradeGlow, interactive);
    }
}

void UIAbilityView::SetLevel(int value)
{
    if (auto* text = level.Get()) {
        text->SetText(std::to_string(value));
    }
}

} // namespace Orv::Hero
