/*
 * Declares the touch area that sits in front of a JoystickStick: it receives the pointer events,
 * while the knob keeps the input vector and raises the input events.
 */
#pragma once

#include "hero/JoystickStick.h"

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

#include <memory>

namespace Engine::Tween {
// A forward declaration is enough, as the class only holds a shared_ptr to the tween; code that
// calls the tween needs its full definition.
template <typename T>
class Tweener;
}

namespace Orv::Hero {

// The joystick's touch area: a touch anywhere on it moves the joystick there (a floating joystick) and
// drags on it push the knob. It fades in when enabled.
class JoystickMoover : public Engine::Scene::Component,
                       public Engine::Ui::IPointerDownHandler,
                       public Engine::Ui::IBeginDragHandler,
                       public Engine::Ui::IDragHandler,
                       public Engine::Ui::IEndDragHandler {
public:
    static constexpr float InitVisibilityTime = 0.5f;

    // Raised on the press itself, after the joystick has moved there, not on the release.
    Engine::Ui::UiEvent<> OnClick;
    // The state last asked for, not the fade's progress: it is already true while the joystick is
    // still fading in.
    bool IsVisible() const { return _isVisible; }
    void SetJoystickVisible(bool isVisible, float fadeTime);

    void OnPointerDown(Engine::Ui::PointerEventData& data) override;
    void OnBeginDrag(Engine::Ui::PointerEventData& data) override;
    void OnDrag(Engine::Ui::PointerEventData& data) override;
    void OnEndDrag(Engine::Ui::PointerEventData& data) override;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<Engine::Scene::Transform> _joystickContainer;
    Engine::Scene::WeakRef<JoystickStick> _joystickStick;
    Engine::Scene::WeakRef<Engine::Ui::CanvasGroup> _canvasGroup;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Takes a screen position, not one local to the container.
    void MoveTo(glm::vec2 screen);

    std::shared_ptr<Engine::Tween::Tweener<float>> _fadeTween;
    bool _isVisible = false;
};

} // namespace Orv::Hero
