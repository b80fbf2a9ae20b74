#include "engine/scene/RectTransform.h"

namespace Engine::Scene {

RectTransform::Rect RectTransform::ParentRect() const
{
    if (const auto* parent = dynamic_cast<const RectTransform*>(Parent())) {
        return parent->GetRect();
    }
    return {};
}

RectTransform::Rect RectTransform::GetRect() const
{
    const Rect parent = ParentRect();
    const glm::vec2 size = parent.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const
{
    const Rect parent = ParentRect();
    return parent.Min() + parent.Size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

glm::vec3 RectTransform::LocalPosition() const
{
    const glm::vec2 reference = AnchorReference();
    return {reference.x + _anchoredPosition.x, reference.y + _anchoredPosition.y, _localPosition.z};
}

void RectTransform::SetLocalPosition(const glm::vec3& position)
{
    const glm::vec2 reference = AnchorReference();
    _anchoredPosition = glm::vec2(position.x, position.y) - reference;
    _localPosition.z = position.z;
}

glm::vec2 RectTransform::OffsetMin() const
{
    return _anchoredPosition - _sizeDelta * _pivot;
}

void RectTransform::SetOffsetMin(const glm::vec2& value)
{
    const glm::vec2 offset = value - OffsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
}

glm::vec2 RectTransform::OffsetMax() const
{
    return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}

void RectTransform::SetOffsetMax(const glm::vec2& value)
{
    const glm::vec2 offset = value - OffsetMax();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const glm::vec2 parentSize = ParentRect().Size();
    _sizeDelta[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
}

void RectTransform::StretchToParent()
{
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _anchoredPosition = {0.0f, 0.0f};
    _sizeDelta = {0.0f, 0.0f};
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
    const glm::mat4 toWorld = LocalToWorldMatrix();
    for (auto& corner : corners) {
        corner = glm::vec3(toWorld * glm::vec4(corner, 1.0f));
    }
    return corners;
}

} // namespace Engine::Scene
