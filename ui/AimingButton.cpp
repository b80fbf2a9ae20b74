/*
 * Tells a tap from a hold by checking the unscaled clock in Update: a press stores time and
 * position, Update enters aiming, and drags are measured from the stored position.
 */
#include "ui/AimingButton.h"

#include "engine/core/Time.h"
#include "engine/serialize/FieldVisitor.h"

#include <glm/geometric.hpp>

namespace Orv::Ui {

void AimingButton::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("AimingDelay", AimingDelay);
    visitor("DragRange", DragRange);
}

void AimingButton::CancelAiming()
{
    _aiming = false;
    _pressed = false;
}

void AimingButton::OnPointerDown(Engine::Ui::PointerEventData& data)
{
    if (!_enable) {
        return;
    }
    _pressed = true;
    _aiming = false;
    // Unscaled: a paused game still lets the player aim.
    _pressTime = Engine::Core::Time::UnscaledTime();
    _pressPosition = data.Position;
}

void AimingButton::Update()
{
    if (_pressed && !_aiming && _aimingAvailable && Engine::Core::Time::UnscaledTime() - _pressTime >= AimingDelay) {
        _aiming = true;
        OnAimingEnter.Invoke();
    }
}

void AimingButton::OnDrag(Engine::Ui::PointerEventData& data)
{
    if (!_aiming || DragRange <= 0.0f) {
        return;
    }
    // With DragRange 150, a drag of 75 to the right reports (0.5, 0); one of 300 is cut to (1, 0).
    glm::vec2 direction = (data.Position - _pressPosition) / DragRange;
    if (glm::dot(direction, direction) > 1.0f) {
        direction = glm::normalize(direction);
    }
    OnDirectionChanged.Invoke(direction);
}

void AimingButton::OnPointerUp(Engine::Ui::PointerEventData&)
{
    // Both flags are cleared before OnClick, so its listeners see aiming ended. After CancelAiming
    // the release finds no press and does not click.
    const bool pressed = _pressed;
    _pressed = false;
    _aiming = false;
    if (pressed && _enable) {
        OnClick.Invoke();
    }
}

} // namespace Orv::Ui
