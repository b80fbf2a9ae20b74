/*
 * Turns drag steps into a knob position and a normalised input vector. HandleDrag adds each step
 * to the knob's position, limits the result to the baked range and raises the input; EndDrag
 * undoes the push. BakeRange sets how far the knob may go, and BakeOffsets or Start sets the
 * centre it is measured from.
 */
#include "hero/JoystickStick.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace Orv::Hero {

void JoystickStick::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_sense", _sense);
    visitor("maxOffsetPercent", maxOffsetPercent);
    visitor("_clampInCircle", _clampInCircle);
}

void JoystickStick::Start()
{
    _centerPos = GetGameObject().GetTransform().LocalPosition();
    BakeRange();
}

void JoystickStick::BakeRange()
{
    // Both ranges come from the screen's height.
    const auto* ui = Engine::Ui::UiSystem::Current();
    // With a height of 1080, which is also the fallback without a UI system, a fraction of 0.1
    // gives a range of 108.
    const float height = ui != nullptr ? ui->ScreenSize().y : 1080.0f;
    _xMaxOffset = _yMaxOffset = maxOffsetPercent * height;
    _rangeBaked = true;
}

void JoystickStick::BakeOffsets()
{
    GetGameObject().GetTransform().SetLocalPosition(glm::vec3(0.0f));
    _centerPos = glm::vec3(0.0f);
}

void JoystickStick::HandleDrag(glm::vec2 delta)
{
    // Should a drag come before Start, the ranges would still be zero and the clamp would pin the
    // knob to its centre.
    if (!_rangeBaked) {
        BakeRange();
    }
    auto& transform = GetGameObject().GetTransform();
    // The step is added to the limited position of the last one, so overshoot is not stored up: a
    // finger that turns back moves the knob at once.
    glm::vec3 candidate = transform.LocalPosition() + glm::vec3(delta, 0.0f) * _sense;
    float x = std::clamp(candidate.x, _centerPos.x - _xMaxOffset, _centerPos.x + _xMaxOffset);
    float y = std::clamp(candidate.y, _centerPos.y - _yMaxOffset, _centerPos.y + _yMaxOffset);
    // The square limit alone would let a diagonal go further than an axis. With the centre at the
    // origin and a range of 108, (200, 200) is first clamped to (108, 108), about 152.7 long, then
    // scaled to about (76.4, 76.4), an input of about 0.71 on each axis.
    if (_clampInCircle) {
        const float lengthSquared = x * x + y * y;
        if (lengthSquared > _yMaxOffset * _yMaxOffset) {
            const float length = std::sqrt(lengthSquared);
            if (length < 0.00001f) {
                x = y = 0.0f;
            } else {
                x = x / length * _yMaxOffset;
                y = y / length * _yMaxOffset;
            }
        }
    }
    transform.SetLocalPosition(glm::vec3(x, y, 0.0f));
    // A zero range (no screen yet) gives no input rather than a division by zero.
    Input.x = _xMaxOffset > 0.0f ? (x - _centerPos.x) / _xMaxOffset : 0.0f;
    Input.y = _yMaxOffset > 0.0f ? (y - _centerPos.y) / _yMaxOffset : 0.0f;
    OnJoystickInput.Invoke(Input);
}

void JoystickStick::OnEndDrag(Engine::Ui::PointerEventData&) { EndDrag(); }

void JoystickStick::EndDrag()
{
    GetGameObject().GetTransform().SetLocalPosition(_centerPos);
    Input = glm::vec2(0.0f);
    // The zero goes out before the finish event, so listeners of the finish already find Input
    // cleared.
    OnJoystickInput.Invoke(Input);
    OnJoystickInputFinish.Invoke();
}

} // namespace Orv::Hero
