/*
 * Places a UI rectangle within its parent's, working values out on demand. GetRect and Reference
 * each cache their result under a bit of _fresh, and a stale one asks the parent for its
 * rectangle, which may repeat the step further up. The local x and y are derived from the anchored
 * position; only z is read from _localPosition.
 */
#include "engine/scene/RectTransform.h"

namespace Engine::Scene {

RectTransform::Rect RectTransform::ParentRect() const
{
    const Transform* parent = Parent();
    if (parent != nullptr && parent->IsRect()) {
        return static_cast<const RectTransform*>(parent)->GetRect();
    }
    return {};
}

const RectTransform::Rect& RectTransform::GetRect() const
{
    Validate();
    if ((_fresh & RectBit) == 0) {
        const Rect parent = ParentRect();
        // A parent 800 wide, anchors 0.25 and 0.75 and a size delta of -20 give 800 * 0.5 - 20 =
        // 380; with pivot 0.5, X is then -190.
        const glm::vec2 size = parent.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
        _rect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
        _fresh |= RectBit;
    }
    return _rect;
}

glm::vec2 RectTransform::AnchorReference() const
{
    const Rect parent = ParentRect();
    // The pivot also picks the point between the anchors: parent X -400, width 800, anchors 0 and
    // 0.5, pivot 0.5 give -400 + 800 * 0.25 = -200.
    return parent.Min() + parent.Size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

glm::vec2 RectTransform::Reference() const
{
    Validate();
    if ((_fresh & ReferenceBit) == 0) {
        _reference = AnchorReference();
        _fresh |= ReferenceBit;
    }
    return _reference;
}

glm::vec3 RectTransform::LocalPosition() const
{
    const glm::vec2 reference = Reference();
    return {reference.x + _anchoredPosition.x, reference.y + _anchoredPosition.y, _localPosition.z};
}

void RectTransform::SetLocalPosition(const glm::vec3& position)
{
    const glm::vec2 anchored = glm::vec2(position.x, position.y) - Reference();
    if (anchored != _anchoredPosition || position.z != _localPosition.z) {
        _anchoredPosition = anchored;
        _localPosition.z = position.z;
        // Changed, keeping the reference fresh (the move does not touch what it depends on) before the
        // listener hears of the move.
        Invalidate();
        // Plain assignment leaves RectBit unset, so the next GetRect works the rectangle out
        // again.
        _fresh = ReferenceBit;
        NotifyChanged(Change::Placement);
    }
}

glm::vec2 RectTransform::OffsetMin() const
{
    return _anchoredPosition - _sizeDelta * _pivot;
}

// Moves the lower-left corner while OffsetMax stays. With size delta 100, pivot 0.5 and position
// 0, changing -50 to -30 gives size delta 80 and position 10, so OffsetMax is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(const glm::vec2& value)
{
    const glm::vec2 offset = value - OffsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    Changed();
}

glm::vec2 RectTransform::OffsetMax() const
{
    return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}

void RectTransform::SetOffsetMax(const glm::vec2& value)
{
    const glm::vec2 offset = value - OffsetMax();
    _sizeDelta += offset;
    // Growth moves the position by the pivot's share, which keeps OffsetMin in place.
    _anchoredPosition += offset * _pivot;
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const glm::vec2 parentSize = ParentRect().Size();
    glm::vec2 sizeDelta = _sizeDelta;
    // Subtracts the anchored region: size 300 under an 800 wide parent with anchors 0 and 1 stores
    // -500.
    sizeDelta[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(sizeDelta);
}

void RectTransform::StretchToParent()
{
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _anchoredPosition = {0.0f, 0.0f};
    _sizeDelta = {0.0f, 0.0f};
    Changed();
}

std::array<glm::vec3, 4> RectTransform::GetLocalCorners() const
{
    const Rect r = GetRect();
    return {glm::vec3(r.X, r.Y, 0.0f), glm::vec3(r.X, r.Y + r.Height, 0.0f),
            glm::vec3(r.X + r.Width, r.Y + r.Height, 0.0f), glm::vec3(r.X + r.Width, r.Y, 0.0f)};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const
{
    auto corners = GetLocalCorners();
    const glm::mat4& toWorld = LocalToWorldMatrix();
    for (auto& corner : corners) {
        // w = 1 lets the matrix's translation apply.
        corner = glm::vec3(toWorld * glm::vec4(corner, 1.0f));
    }
    return corners;
}

} // namespace Engine::Scene
