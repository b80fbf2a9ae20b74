/*
 * Keeps a value in its range and shows it by moving anchors. Setters and pointer input all end in
 * Set, which clamps, stores, updates the fill and handle and then notifies if asked to. A pointer
 * position becomes a fraction of the track, then a value between the range's ends.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

void Slider::Fields(Serialize::FieldVisitor& visitor)
{
    Selectable::Fields(visitor);
    visitor("MinValue", _min);
    visitor("MaxValue", _max);
    visitor("Value", _value);
    visitor("WholeNumbers", WholeNumbers);
    visitor("Direction", SlideDirection);
    visitor("FillRect", FillRect);
    visitor("HandleRect", HandleRect);
    visitor("OnValueChanged", OnValueChanged.BoundCalls());
}

float Slider::Clamp(float value) const
{
    // NaN would pass the clamp and never equal the stored value, so it becomes the minimum. The
    // bounds are sorted because std::clamp needs the lower one first, which lets a range of 10 to
    // 0 work.
    if (std::isnan(value)) {
        value = _min;
    }
    value = std::clamp(value, std::min(_min, _max), std::max(_min, _max));
    return WholeNumbers ? std::round(value) : value;
}

void Slider::SetRange(float min, float max)
{
    _min = min;
    _max = max;
    // Runs even when the value stays, as its fraction changes: 8 in 0 to 10 fills 0.8, in 0 to 20
    // only 0.4.
    Set(_value, true);
}

void Slider::SetValue(float value)
{
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value)
{
    Set(value, false);
}

void Slider::Set(float value, bool notify)
{
    const float clamped = Clamp(value);
    const bool changed = clamped != _value;
    _value = clamped;
    UpdateVisuals();
    if (changed && notify) {
        OnValueChanged.Invoke(_value);
    }
}

float Slider::NormalizedValue() const
{
    return _max == _min ? 0.0f : (_value - _min) / (_max - _min);
}

void Slider::SetNormalizedValue(float normalized)
{
    SetValue(_min + (_max - _min) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::UpdateVisuals()
{
    const float n = NormalizedValue();
    const bool vertical = SlideDirection == Direction::BottomToTop || SlideDirection == Direction::TopToBottom;
    const bool reversed = SlideDirection == Direction::RightToLeft || SlideDirection == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (auto* fill = FillRect.Get()) {
        glm::vec2 min = fill->AnchorMin();
        glm::vec2 max = fill->AnchorMax();
        // At 0.25 a reversed fill spans 0.75 to 1; the anchors of the other axis are kept.
        min[axis] = reversed ? 1.0f - n : 0.0f;
        max[axis] = reversed ? 1.0f : n;
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (auto* handle = HandleRect.Get()) {
        glm::vec2 min = handle->AnchorMin();
        glm::vec2 max = handle->AnchorMax();
        min[axis] = max[axis] = reversed ? 1.0f - n : n;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

void Slider::SetFromPointer(const PointerEventData& data)
{
    if (!IsInteractable() || UiSystem::Current() == nullptr) {
        return;
    }
    // The fill's parent is the track the value runs along; without a fill, the slider itself.
    const Scene::GameObject* track = &GetGameObject();
    // The fill's anchors are fractions of its parent, and the fill itself grows with the value, so
    // it could not serve as the measure.
    if (auto* fill = FillRect.Get(); fill != nullptr && fill->Parent() != nullptr) {
        track = &fill->Parent()->GetGameObject();
    }
    const auto rect = UiSystem::Current()->ScreenRectOf(*track);
    if (!rect) {
        return;
    }
    const bool vertical = SlideDirection == Direction::BottomToTop || SlideDirection == Direction::TopToBottom;
    const bool reversed = SlideDirection == Direction::RightToLeft || SlideDirection == Direction::TopToBottom;
    const float length = vertical ? rect->Height : rect->Width;
    if (length <= 0.0f) {
        return;
    }
    float n = vertical ? (data.Position.y - rect->Y) / length : (data.Position.x - rect->X) / length;
    n = std::clamp(n, 0.0f, 1.0f);
    // On a track from 100 to 300, a pointer at 150 gives 0.25, or 0.75 when reversed.
    SetNormalizedValue(reversed ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& data)
{
    // The base records the press even when the slider is not interactable and SetFromPointer
    // ignores it.
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data)
{
    SetFromPointer(data);
}

} // namespace Engine::Ui
