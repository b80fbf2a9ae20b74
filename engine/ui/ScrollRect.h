#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

#include <glm/vec2.hpp>

namespace Engine::Scene {
class RectTransform;
}

namespace Engine::Ui {

// A scroll view: dragging moves the content inside the viewport along the enabled axes, and the content
// is kept from leaving the viewport (clamped). Normalized positions run 0..1: vertical 0 is the bottom
// and 1 the top, horizontal 0 the left edge.
class ScrollRect : public Scene::Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Scene::WeakRef<Scene::RectTransform> Content;
    Scene::WeakRef<Scene::RectTransform> Viewport;  // unset: the scroll view's own rectangle
    bool Horizontal = false;
    bool Vertical = true;
    UiEvent<glm::vec2> OnValueChanged;

    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    [[nodiscard]] bool IsDragging() const { return _dragging; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void Fields(Serialize::FieldVisitor& visitor) override;

private:
    bool _dragging = false;

    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value, bool notify);
    // Moves the content by `pixels` on screen, then keeps it inside the viewport.
    void MoveContent(glm::vec2 pixels);
};

} // namespace Engine::Ui
