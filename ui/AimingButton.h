#pragma once

#include "ui/IControlButton.h"

#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

#include <glm/vec2.hpp>

namespace Orv::Ui {

// The press area of an ability button: a press and release is a click; holding past the aiming delay
// (when aiming is available) enters the aiming state, in which drags report a direction (each axis in -1..1,
// the drag's length over DragRange clamped to 1) and the release ends aiming and clicks. A disabled button
// ignores presses and releases.
class AimingButton : public Engine::Scene::Component,
                     public IControlButton,
                     public Engine::Ui::IPointerDownHandler,
                     public Engine::Ui::IPointerUpHandler,
                     public Engine::Ui::IDragHandler {
public:
    Engine::Ui::UiEvent<> OnClick;
    Engine::Ui::UiEvent<> OnAimingEnter;
    Engine::Ui::UiEvent<glm::vec2> OnDirectionChanged;

    float AimingDelay = 0.3f;
    float DragRange = 150.0f;

    void SetEnable(bool enable) override { _enable = enable; }
    bool Enable() const override { return _enable; }
    void SetAimingAvailable(bool available) { _aimingAvailable = available; }
    bool AimingAvailable() const { return _aimingAvailable; }
    bool IsAiming() const { return _aiming; }
    // Leaves the aiming state without a click (the panel resets every button after a release).
    void CancelAiming();

    void OnPointerDown(Engine::Ui::PointerEventData& data) override;
    void OnPointerUp(Engine::Ui::PointerEventData& data) override;
    void OnDrag(Engine::Ui::PointerEventData& data) override;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Update() override;

private:
    bool _enable = true;
    bool _aimingAvailable = false;
    bool _pressed = false;
    bool _aiming = false;
    double _pressTime = 0.0;
    glm::vec2 _pressPosition{0.0f};
};

} // namespace Orv::Ui
