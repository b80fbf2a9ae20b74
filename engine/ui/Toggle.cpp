/*
 * Keeps a switch's state and its check graphic in step; a click goes through SetIsOn, which
 * notifies listeners only of a real change.
 */
#include "engine/ui/Toggle.h"

#include "engine/serialize/FieldVisitor.h"

namespace Engine::Ui {

void Toggle::Fields(Serialize::FieldVisitor& visitor)
{
    Selectable::Fields(visitor);
    visitor("IsOn", _isOn);
    visitor("CheckGraphic", CheckGraphic);
    visitor("OnValueChanged", OnValueChanged.BoundCalls());
}

void Toggle::SetIsOn(bool on)
{
    if (_isOn == on) {
        return;
    }
    // State and look are settled first, so a listener that reads IsOn() sees the new value.
    SetIsOnWithoutNotify(on);
    OnValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    _isOn = on;
    ApplyLook();
}

void Toggle::OnPointerClick(PointerEventData&)
{
    if (IsInteractable()) {
        SetIsOn(!_isOn);
    }
}

void Toggle::ApplyLook()
{
    if (Graphic* check = CheckGraphic.Get()) {
        check->SetEnabled(_isOn);
    }
}

} // namespace Engine::Ui
