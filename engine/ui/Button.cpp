#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/NamedMethods.h"

namespace Engine::UI {

void Button::AddPersistentCall(Scene::GameObject& target, std::string method)
{
    Scene::WeakRef<Scene::GameObject> ref(target);
    OnClick.AddPersistentListener([ref, method = std::move(method)] {
        if (auto* object = ref.Get()) {
            NamedMethods::Send(*object, method);
        }
    });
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

} // namespace Engine::UI
