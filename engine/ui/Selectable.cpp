/*
 * Derives a control's look from its flag, its canvas groups and the pointer events it receives,
 * with disabled winning over pressed and pressed over highlighted.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine::Ui {

void Selectable::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Interactable", _interactable);
}

bool Selectable::IsInteractable() const
{
    return _interactable && IsActiveAndEnabled() && CanvasGroup::At(GetGameObject()).Interactable;
}

Selectable::State Selectable::CurrentState() const
{
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (_pressed) {
        return State::Pressed;
    }
    return _hovered ? State::Highlighted : State::Normal;
}

void Selectable::OnPointerDown(PointerEventData&)
{
    _pressed = true;
}

void Selectable::OnPointerUp(PointerEventData&)
{
    _pressed = false;
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    _hovered = true;
}

void Selectable::OnPointerExit(PointerEventData&)
{
    _hovered = false;
}

// Drops the pointer state, so a control enabled again does not look pressed or hovered from before
// it was disabled.
void Selectable::OnDisable()
{
    _pressed = false;
    _hovered = false;
}

} // namespace Engine::Ui
