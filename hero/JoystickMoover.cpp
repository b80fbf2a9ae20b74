/*
 * Turns touches on the joystick's area into moves of its container and pushes of its knob. A press
 * or the start of a drag goes through MoveTo, which places the container and re-centres the knob;
 * later drag steps and the release are passed on to the JoystickStick, which works out the input.
 */
#include "hero/JoystickMoover.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTweens.h"

namespace Orv::Hero {

void JoystickMoover::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_joystickContainer", _joystickContainer);
    visitor("_joystickStick", _joystickStick);
    visitor("_canvasGroup", _canvasGroup);
}

void JoystickMoover::SetJoystickVisible(bool isVisible, float fadeTime)
{
    // A fade still running is stopped first, or two tweens would drive the same group at once.
    if (_fadeTween) {
        _fadeTween->Kill();
        _fadeTween.reset();
    }
    if (auto* group = _canvasGroup.Get()) {
        _fadeTween = Engine::Ui::Fade(*group, isVisible ? 1.0f : 0.0f, fadeTime);
    }
    _isVisible = isVisible;
}

void JoystickMoover::MoveTo(glm::vec2 screen)
{
    auto* container = _joystickContainer.Get();
    const auto* ui = Engine::Ui::UiSystem::Current();
    if (container != nullptr && ui != nullptr && container->Parent() != nullptr) {
        // The touch in the container's parent: the container jumps there.
        if (const auto local = ui->ScreenToLocalPoint(container->Parent()->GetGameObject(), screen)) {
            container->SetLocalPosition(glm::vec3(*local, 0.0f));
        }
    }
    // The knob is re-centred after the container's jump, so the next drag step is measured from
    // the new place.
    if (auto* stick = _joystickStick.Get()) {
        stick->BakeOffsets();
    }
}

void JoystickMoover::OnPointerDown(Engine::Ui::PointerEventData& data)
{
    MoveTo(data.Position);
    OnClick.Invoke();
}

// The press position is used, not the current one, so the joystick's centre stays where the finger
// first landed.
void JoystickMoover::OnBeginDrag(Engine::Ui::PointerEventData& data) { MoveTo(data.PressPosition); }

void JoystickMoover::OnDrag(Engine::Ui::PointerEventData& data)
{
    if (auto* stick = _joystickStick.Get()) {
        stick->HandleDrag(data.Delta);
    }
}

void JoystickMoover::OnEndDrag(Engine::Ui::PointerEventData&)
{
    if (auto* stick = _joystickStick.Get()) {
        stick->EndDrag();
    }
}

void JoystickMoover::OnEnable() { SetJoystickVisible(true, InitVisibilityTime); }

// Listeners do not outlive a disable: they have to be added again once the area is re-enabled.
void JoystickMoover::OnDisable() { OnClick.RemoveAllListeners(); }

void JoystickMoover::OnDestroy()
{
    // The tween is shared, so it is killed here rather than left to act on a group that may be
    // gone.
    if (_fadeTween) {
        _fadeTween->Kill();
        _fadeTween.reset();
    }
}

} // namespace Orv::Hero
