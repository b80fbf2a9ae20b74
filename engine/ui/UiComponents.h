#pragma once

#include "engine/scene/GameObject.h"

#include <cstdint>

namespace Engine::Ui {

class Canvas;
class CanvasGroup;
class GraphicRaycaster;
class LayoutGroup;
class Outline;
class RectMask;

// What a component is to the UI. Worked out with type tests once per component and then kept in the
// component's system tag, so the layout pass and the canvas queries find components with a byte compare.
enum class UiRole : std::uint8_t {
    Unknown = 0,  // not worked out yet
    Other,
    Image,        // a graphic that is not a text
    Text,
    Drawable,     // an ICanvasDrawable
    Canvas,
    CanvasGroup,
    LayoutGroup,
    RectMask,
    Outline,
    Raycaster,
};

UiRole RoleOf(const Scene::Component& component);

template <typename T>
constexpr UiRole RoleFor();
template <> constexpr UiRole RoleFor<Canvas>() { return UiRole::Canvas; }
template <> constexpr UiRole RoleFor<CanvasGroup>() { return UiRole::CanvasGroup; }
template <> constexpr UiRole RoleFor<LayoutGroup>() { return UiRole::LayoutGroup; }
template <> constexpr UiRole RoleFor<RectMask>() { return UiRole::RectMask; }
template <> constexpr UiRole RoleFor<Outline>() { return UiRole::Outline; }
template <> constexpr UiRole RoleFor<GraphicRaycaster>() { return UiRole::Raycaster; }

// The first component of the kind on the object that is not on its way out, as GetComponent<T> finds it.
template <typename T>
[[nodiscard]] T* FindUi(const Scene::GameObject& object)
{
    for (const auto& component : object.Components()) {
        if (!component->IsDestroyPending() && RoleOf(*component) == RoleFor<T>()) {
            return static_cast<T*>(component.get());
        }
    }
    return nullptr;
}

} // namespace Engine::Ui
