/*
 * Sorts components into UI roles and remembers the answer. RoleOf reads the component's system tag
 * and runs WorkOut's chain of type tests only while the tag is still Unknown, then stores the
 * result. The tag is not worked out again after that, so a new role needs both an enum value and a
 * test in WorkOut.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace Engine::Ui {

namespace {

UiRole WorkOut(const Scene::Component& component)
{
    // The first match wins, so a graphic that also implements ICanvasDrawable counts as Image or
    // Text, not Drawable.
    if (const auto* graphic = dynamic_cast<const Graphic*>(&component)) {
        return dynamic_cast<const Text*>(graphic) != nullptr ? UiRole::Text : UiRole::Image;
    }
    if (dynamic_cast<const ICanvasDrawable*>(&component) != nullptr) {
        return UiRole::Drawable;
    }
    if (dynamic_cast<const Canvas*>(&component) != nullptr) {
        return UiRole::Canvas;
    }
    if (dynamic_cast<const CanvasGroup*>(&component) != nullptr) {
        return UiRole::CanvasGroup;
    }
    if (dynamic_cast<const LayoutGroup*>(&component) != nullptr) {
        return UiRole::LayoutGroup;
    }
    if (dynamic_cast<const RectMask*>(&component) != nullptr) {
        return UiRole::RectMask;
    }
    if (dynamic_cast<const Outline*>(&component) != nullptr) {
        return UiRole::Outline;
    }
    if (dynamic_cast<const GraphicRaycaster*>(&component) != nullptr) {
        return UiRole::Raycaster;
    }
    // Other differs from Unknown, so components with no UI role are also tested just once.
    return UiRole::Other;
}

} // namespace

UiRole RoleOf(const Scene::Component& component)
{
    auto role = static_cast<UiRole>(component.SystemTag());
    if (role == UiRole::Unknown) {
        role = WorkOut(component);
        component.SetSystemTag(static_cast<std::uint8_t>(role));
    }
    return role;
}

} // namespace Engine::Ui
