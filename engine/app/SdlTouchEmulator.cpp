/*
 * Turns mouse buttons, motion and wheel into one or two emulated fingers. The mode records which
 * gesture owns the fingers: a left press drives one, a right press drives two, and the wheel
 * drives a pinch that ends by itself. The event methods only change finger state; EndFrame, called
 * once a frame after them, turns that state into the list of touches with phase and delta.
 */
#include "engine/app/SdlTouchEmulator.h"

#include <algorithm>
#include <cmath>

namespace Engine::App {

void SdlTouchEmulator::Press(int finger, glm::vec2 position)
{
    Finger& f = _fingers[static_cast<std::size_t>(finger)];
    f.Down = true;
    f.Began = true;
    f.Ended = false;
    f.Position = position;
    f.Reported = position;
}

void SdlTouchEmulator::Release(int finger)
{
    Finger& f = _fingers[static_cast<std::size_t>(finger)];
    // Only a finger that is down can end, so repeated releases, such as a Cancel after the button
    // went up, report no second end.
    if (f.Down) {
        f.Down = false;
        f.Ended = true;
    }
}

void SdlTouchEmulator::Place(int finger, glm::vec2 position)
{
    _fingers[static_cast<std::size_t>(finger)].Position = position;
}

void SdlTouchEmulator::ReleaseAll()
{
    for (int finger = 0; finger < MaxTouches; ++finger) {
        Release(finger);
    }
    _mode = Mode::None;
}

void SdlTouchEmulator::MouseMoved(glm::vec2 position)
{
    _pointer = position;
    if (_mode == Mode::Primary) {
        Place(0, position);
    } else if (_mode == Mode::SecondFinger) {
        Place(0, Mirrored(position));
        Place(1, position);
    }
}

void SdlTouchEmulator::LeftButton(bool down, glm::vec2 position)
{
    _pointer = position;
    if (down) {
        if (_mode == Mode::WheelPinch) {
            ReleaseAll();
        }
        // A press during another button's gesture is ignored, and the release below counts only
        // for the mode that its own button began.
        if (_mode == Mode::None) {
            _mode = Mode::Primary;
            Press(0, position);
        }
    } else if (_mode == Mode::Primary) {
        // Placed before the release so that the ended touch carries the position where the button
        // went up.
        Place(0, position);
        ReleaseAll();
    }
}

void SdlTouchEmulator::RightButton(bool down, glm::vec2 position)
{
    _pointer = position;
    if (down) {
        if (_mode == Mode::WheelPinch) {
            ReleaseAll();
        }
        if (_mode == Mode::None) {
            _mode = Mode::SecondFinger;
            Press(0, Mirrored(position));
            Press(1, position);
        }
    } else if (_mode == Mode::SecondFinger) {
        ReleaseAll();
    }
}

void SdlTouchEmulator::Wheel(float ticks, glm::vec2 position)
{
    _pointer = position;
    if (ticks == 0.0f || (_mode != Mode::None && _mode != Mode::WheelPinch)) {
        return;
    }
    if (_mode == Mode::None) {
        _mode = Mode::WheelPinch;
        _wheelCentre = position;
        _wheelRadius = WheelPinchRadius;
        Press(0, _wheelCentre - glm::vec2(_wheelRadius, 0.0f));
        Press(1, _wheelCentre + glm::vec2(_wheelRadius, 0.0f));
    }
    // Ticks are an exponent: two notches at once scale the radius as much as two single ones, and
    // negative ticks undo positive ones within the limits.
    _wheelRadius = std::clamp(_wheelRadius * std::pow(WheelStepFactor, ticks), 4.0f, 4096.0f);
    Place(0, _wheelCentre - glm::vec2(_wheelRadius, 0.0f));
    Place(1, _wheelCentre + glm::vec2(_wheelRadius, 0.0f));
    _wheelIdle = 0;
}

void SdlTouchEmulator::Cancel()
{
    ReleaseAll();
}

void SdlTouchEmulator::EndFrame()
{
    // Each notch resets the counter and each EndFrame adds one, starting in the notch's own frame.
    // With a limit of 3, the fourth EndFrame after the last notch would lift the fingers.
    if (_mode == Mode::WheelPinch && ++_wheelIdle > WheelIdleFrames) {
        ReleaseAll();
    }
    _touchCount = 0;
    for (int id = 0; id < MaxTouches; ++id) {
        Finger& f = _fingers[static_cast<std::size_t>(id)];
        if (!f.Down && !f.Ended && !f.Began) {
            continue;
        }
        // The list is packed, so an index is not a finger id: if only finger 1 is active, it sits
        // at index 0.
        EmulatedTouch& touch = _touches[static_cast<std::size_t>(_touchCount++)];
        touch.FingerId = id;
        touch.Position = f.Position;
        // Several moves within a frame merge into one delta: last reported at (100, 50) and now at
        // (110, 50), it is (10, 0).
        touch.Delta = f.Began ? glm::vec2(0.0f) : f.Position - f.Reported;
        if (f.Began) {
            // A press and release inside one frame still shows as a began touch; the end follows next frame.
            touch.Phase = EmulatedTouchPhase::Began;
            f.Began = false;
        } else if (f.Ended) {
            touch.Phase = EmulatedTouchPhase::Ended;
            f.Ended = false;
        } else {
            touch.Phase = touch.Delta == glm::vec2(0.0f) ? EmulatedTouchPhase::Stationary : EmulatedTouchPhase::Moved;
        }
        f.Reported = f.Position;
    }
}

} // namespace Engine::App
