/*
 * Turns a pointer click or a direct Press into OnClick while the button is interactable, and shows
 * the event's bound calls to field visitors after the fields of Selectable.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Engine::Ui {

void Button::AddPersistentCall(Scene::GameObject& target, std::string component, std::string method)
{
    // The target is held weakly, so the button does not keep it alive.
    OnClick.BoundCalls().AddBound(Serialize::BoundCall{Scene::WeakRef<Scene::GameObject>(target), std::move(component),
                                                       std::move(method), {}});
}

void Button::Fields(Serialize::FieldVisitor& visitor)
{
    Selectable::Fields(visitor);
    visitor("OnClick", OnClick.BoundCalls());
}

void Button::OnPointerClick(PointerEventData&)
{
    Press();
}

void Button::Press()
{
    if (IsInteractable()) {
        OnClick.Invoke();
    }
}

} // namespace Engine::Ui
