/*
 * Drives the joystick's animator flag and resting place. Move and Return can be called repeatedly,
 * since the flag is written only when it changes, and a missing reference or parameter just skips
 * its step.
 */
#include "hero/JoystickView.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

void JoystickView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_stick", _stick);
    visitor("_rootContainer", _rootContainer);
    visitor("_defaultPivot", _defaultPivot);
    visitor("_animator", _animator);
}

void JoystickView::Move()
{
    auto* animator = _animator.Get();
    if (animator != nullptr && animator->HasParameter(Big) && !animator->GetBool(Big)) {
        animator->SetBool(Big, true);
    }
}

void JoystickView::Return()
{
    // The place is read from the pivot at each return, so a pivot that has moved is followed.
    if (auto* root = _rootContainer.Get(); root != nullptr && _defaultPivot) {
        root->SetAnchoredPosition(_defaultPivot->AnchoredPosition());
    }
    auto* animator = _animator.Get();
    if (animator != nullptr && animator->HasParameter(Big) && animator->GetBool(Big)) {
        animator->SetBool(Big, false);
    }
}

} // namespace Orv::Hero
