#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine::Scene {
class RectTransform;
}

namespace Engine::Ui {

// A value between MinValue and MaxValue, shown by a fill rectangle (its right anchor follows the value)
// and a handle; pressing or dragging on the slider sets the value from the pointer.
class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> OnValueChanged;
    Scene::WeakRef<Scene::RectTransform> FillRect;
    Scene::WeakRef<Scene::RectTransform> HandleRect;
    Direction SlideDirection = Direction::LeftToRight;
    bool WholeNumbers = false;

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    // Keeps the value inside the new range (notifying when that moves it).
    void SetRange(float min, float max);
    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override { UpdateVisuals(); }

private:
    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;

    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);
};

} // namespace Engine::Ui
