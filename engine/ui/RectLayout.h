#pragma once

#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

namespace Engine::Ui {

// The placement rules of a rectangle inside its parent's rectangle.
struct RectLayoutInput {
    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 Pivot{0.5f};
    glm::vec2 AnchoredPosition{0.0f};
    glm::vec2 SizeDelta{100.0f};
};

struct RectLayoutResult {
    glm::vec2 LocalPosition{0.0f};  // the pivot, in the parent's local space (origin at the parent's pivot)
    UiRect Rect;                    // in the rectangle's own space (origin at its pivot)
};

namespace RectLayout {

// `parentRect` is in the parent's own space (origin at its pivot). The anchors span a region of the
// parent; the size is that region plus SizeDelta; the pivot sits at the anchor reference point moved by
// AnchoredPosition (the reference point interpolates the anchor region by the pivot).
RectLayoutResult Compute(const UiRect& parentRect, const RectLayoutInput& input);

// The inverse of the size part: the SizeDelta that gives `size` under the anchors.
glm::vec2 SizeDeltaFor(const UiRect& parentRect, const RectLayoutInput& input, glm::vec2 size);

} // namespace RectLayout

// How a screen-space canvas maps its reference resolution onto the window.
struct CanvasScaler {
    glm::vec2 ReferenceResolution{1920.0f, 1080.0f};
    // 0 matches the width, 1 the height, between them a logarithmic blend (so a window twice as wide
    // and half as high keeps the scale at 1 with 0.5).
    float MatchWidthOrHeight = 1.0f;

    float ScaleFactor(glm::vec2 screenSize) const;
    friend bool operator==(const CanvasScaler&, const CanvasScaler&) = default;
};

} // namespace Engine::Ui
