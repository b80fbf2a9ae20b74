/*
 * Scrolls by changing the content's anchored position, while the limits are worked out from screen
 * rectangles. Measure takes both rectangles from the current UiSystem anew for each call, and a
 * distance in pixels is divided by the parent's scale before it is applied. Dragging goes through
 * MoveContent, which heeds the axis switches; the normalized setters go through
 * SetNormalizedPosition, which does not. Both paths can raise OnValueChanged once the content has
 * moved.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace Engine::Ui {

namespace {

struct Bounds {
    UiRect Content;
    UiRect View;
    glm::vec2 ContentParentScale{1.0f};  // screen pixels per anchored-position unit
};

// Empty when there is no current UiSystem, no content, or no place on screen for either object;
// callers then do nothing or report 0.
std::optional<Bounds> Measure(const ScrollRect& scroll)
{
    auto* ui = UiSystem::Current();
    auto* content = scroll.Content.Get();
    if (ui == nullptr || content == nullptr) {
        return std::nullopt;
    }
    const Scene::GameObject& viewObject =
        scroll.Viewport.Get() != nullptr ? scroll.Viewport.Get()->GetGameObject() : scroll.GetGameObject();
    const auto contentPlace = ui->PlacementOf(content->GetGameObject());
    const auto view = ui->ScreenRectOf(viewObject);
    if (!contentPlace || !view) {
        return std::nullopt;
    }
    const glm::vec3 scale = content->LocalScale();
    // The anchored position is in the parent's units, so the content's own scale is divided out. A
    // zero scale counts as 1 to avoid dividing by zero.
    glm::vec2 parentScale = contentPlace->Scale / glm::vec2(scale.x == 0.0f ? 1.0f : scale.x, scale.y == 0.0f ? 1.0f : scale.y);
    return Bounds{contentPlace->Screen, *view, parentScale};
}

} // namespace

void ScrollRect::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Content", Content);
    visitor("Viewport", Viewport);
    visitor("Horizontal", Horizontal);
    visitor("Vertical", Vertical);
    visitor("OnValueChanged", OnValueChanged.BoundCalls());
}

float ScrollRect::NormalizedPosition(int axis) const
{
    const auto b = Measure(*this);
    if (!b) {
        return 0.0f;
    }
    const float contentMin = b->Content.Min()[axis];
    const float range = b->Content.Size()[axis] - b->View.Size()[axis];
    // Content no larger than the view has no range to divide by; it reports 1 only if it starts
    // below or left of the view's own start.
    if (range <= 0.0f) {
        return b->View.Min()[axis] > contentMin ? 1.0f : 0.0f;
    }
    return (b->View.Min()[axis] - contentMin) / range;
}

void ScrollRect::SetNormalizedPosition(int axis, float value, bool notify)
{
    const auto b = Measure(*this);
    auto* content = Content.Get();
    if (!b || content == nullptr) {
        return;
    }
    const float range = b->Content.Size()[axis] - b->View.Size()[axis];
    // With a view from 0 to 400 and content 1000 long starting at -300, the value 1 wants -600: a
    // move of -300 pixels, or -150 units at scale 2.
    const float wantedMin = b->View.Min()[axis] - std::clamp(value, 0.0f, 1.0f) * std::max(0.0f, range);
    const float pixels = wantedMin - b->Content.Min()[axis];
    if (pixels == 0.0f) {
        return;
    }
    glm::vec2 position = content->AnchoredPosition();
    position[axis] += pixels / b->ContentParentScale[axis];
    content->SetAnchoredPosition(position);
    if (notify) {
        OnValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
    }
}

float ScrollRect::VerticalNormalizedPosition() const
{
    return NormalizedPosition(1);
}

void ScrollRect::SetVerticalNormalizedPosition(float value)
{
    SetNormalizedPosition(1, value, true);
}

float ScrollRect::HorizontalNormalizedPosition() const
{
    return NormalizedPosition(0);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value)
{
    SetNormalizedPosition(0, value, true);
}

void ScrollRect::MoveContent(glm::vec2 pixels)
{
    auto* content = Content.Get();
    const auto b = Measure(*this);
    if (content == nullptr || !b) {
        return;
    }
    const bool axes[2] = {Horizontal, Vertical};
    bool moved = false;
    glm::vec2 position = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float range = b->Content.Size()[axis] - b->View.Size()[axis];
        if (!axes[axis] || pixels[axis] == 0.0f || range <= 0.0f) {
            continue;
        }
        // The content's lower edge stays between view.min - range and view.min.
        const float low = b->View.Min()[axis] - range;
        const float high = b->View.Min()[axis];
        // For a range of 600 and a view starting at 0, content at -300 dragged by 500 stops at 0,
        // so only 300 is applied.
        const float target = std::clamp(b->Content.Min()[axis] + pixels[axis], low, high);
        const float applied = target - b->Content.Min()[axis];
        if (applied != 0.0f) {
            position[axis] += applied / b->ContentParentScale[axis];
            moved = true;
        }
    }
    if (moved) {
        content->SetAnchoredPosition(position);
        OnValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
    }
}

void ScrollRect::OnBeginDrag(PointerEventData&)
{
    // A drag begun while inactive or disabled stays ignored until the next one begins, even if the
    // view is enabled meanwhile.
    _dragging = IsActiveAndEnabled();
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    if (_dragging) {
        MoveContent(data.Delta);
    }
}

void ScrollRect::OnEndDrag(PointerEventData&)
{
    _dragging = false;
}

} // namespace Engine::Ui
