#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

#include <string>

namespace Engine::UI {

// A button: a click while it is interactable raises OnClick. Handlers its template binds are
// persistent (AddPersistentCall binds a method by name on a target object); handlers code adds are
// run-time ones, which OnClick.RemoveAllListeners drops without touching the template's.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> OnClick;

    // Binds a template handler: `method` on the components of `target` (see NamedMethods).
    void AddPersistentCall(Scene::GameObject& target, std::string method);

    void OnPointerClick(PointerEventData& data) override;
    // What a click does, for code that presses the button itself (a keyboard shortcut).
    void Press();
};

} // namespace Engine::UI
