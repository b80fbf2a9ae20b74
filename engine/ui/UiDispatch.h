#pragma once

#include "engine/scene/GameObject.h"

namespace Engine::Ui::UiDispatch {

// True when `object` has an active, enabled component implementing I.
template <typename I>
bool Handles(const Scene::GameObject& object)
{
    for (const auto& component : object.Components()) {
        if (!component->IsDestroyPending() && component->IsActiveAndEnabled() && dynamic_cast<I*>(component.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

// The nearest object at or above `start` that handles I, or null.
template <typename I>
[[nodiscard]] Scene::GameObject* FindHandler(Scene::GameObject* start)
{
    for (Scene::GameObject* object = start; object != nullptr;) {
        if (Handles<I>(*object)) {
            return object;
        }
        Scene::Transform* parent = object->GetTransform().Parent();
        object = parent != nullptr ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

// Calls `call(handler)` on every active, enabled component of `object` implementing I; false when none.
template <typename I, typename F>
bool Execute(Scene::GameObject* object, F&& call)
{
    if (object == nullptr) {
        return false;
    }
    bool any = false;
    // By index: a handler may add components to its own object.
    for (std::size_t i = 0; i < object->Components().size(); ++i) {
        Scene::Component* component = object->Components()[i].get();
        if (component->IsDestroyPending() || !component->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* handler = dynamic_cast<I*>(component)) {
            call(*handler);
            any = true;
        }
    }
    return any;
}

// Finds the nearest handler of I from `start` up and runs it there; returns that object or null.
template <typename I, typename F>
Scene::GameObject* ExecuteHierarchy(Scene::GameObject* start, F&& call)
{
    Scene::GameObject* target = FindHandler<I>(start);
    Execute<I>(target, call);
    return target;
}

} // namespace Engine::Ui::UiDispatch
