#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace Engine::Ui {

// A button: a click while it is interactable raises OnClick. Handlers its template binds are
// persistent (AddPersistentCall stores a call of a registered method on a target object); handlers code
// adds are run-time ones, which OnClick.RemoveAllListeners drops without touching the template's.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> OnClick;

    // Stores a template call: the registered `method` of the `component` type on `target`.
    void AddPersistentCall(Scene::GameObject& target, std::string component, std::string method);

    void OnPointerClick(PointerEventData& data) override;
    // What a click does, for code that presses the button itself (a keyboard shortcut).
    void Press();

    void Fields(Serialize::FieldVisitor& visitor) override;
};

} // namespace Engine::Ui
