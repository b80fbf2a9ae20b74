/*
 * Turns anchors, pivot and offsets into a pivot position and a rectangle around that pivot, and a
 * window size into a canvas scale, as plain arithmetic with no state kept.
 */
#include "engine/ui/RectLayout.h"

#include <cmath>

namespace Engine::Ui {

namespace RectLayout {

RectLayoutResult Compute(const UiRect& parentRect, const RectLayoutInput& input)
{
    const glm::vec2 parentMin = parentRect.Min();
    const glm::vec2 parentSize = parentRect.Size();
    const glm::vec2 anchorMinPos = parentMin + input.AnchorMin * parentSize;
    const glm::vec2 anchorMaxPos = parentMin + input.AnchorMax * parentSize;
    const glm::vec2 size = (anchorMaxPos - anchorMinPos) + input.SizeDelta;
    RectLayoutResult result;
    // With a parent from -100 to 100, anchors 0 and 1, pivot 0.5 and SizeDelta -20, x comes to 0,
    // the width to 180 and the rectangle's left edge to -90.
    result.LocalPosition = anchorMinPos + (anchorMaxPos - anchorMinPos) * input.Pivot + input.AnchoredPosition;
    result.Rect = {-input.Pivot.x * size.x, -input.Pivot.y * size.y, size.x, size.y};
    return result;
}

glm::vec2 SizeDeltaFor(const UiRect& parentRect, const RectLayoutInput& input, glm::vec2 size)
{
    return size - (input.AnchorMax - input.AnchorMin) * parentRect.Size();
}

} // namespace RectLayout

float CanvasScaler::ScaleFactor(glm::vec2 screenSize) const
{
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || ReferenceResolution.x <= 0.0f || ReferenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    // Half the reference width at full height with match 0.5 blends -1 and 0 to -0.5, a scale of
    // about 0.71.
    const float logWidth = std::log2(screenSize.x / ReferenceResolution.x);
    const float logHeight = std::log2(screenSize.y / ReferenceResolution.y);
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

} // namespace Engine::Ui
