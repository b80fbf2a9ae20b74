#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>

namespace Engine::App {

enum class EmulatedTouchPhase { Began, Moved, Stationary, Ended };

struct EmulatedTouch {
    int FingerId = 0;
    glm::vec2 Position{0.0f};  // drawable pixels, origin top-left
    glm::vec2 Delta{0.0f};     // since the previous frame
    EmulatedTouchPhase Phase = EmulatedTouchPhase::Began;
};

// Turns the mouse into the touches of a phone: the left button is the primary finger; a right drag is a
// second finger with the first held mirrored across the window centre (pinch and twist about the centre);
// the wheel plays a short pinch about the pointer. Feed events, then call EndFrame once per frame and read
// Touches(). Positions are in drawable pixels: the caller scales window coordinates first.
class SdlTouchEmulator {
public:
    static constexpr int MaxTouches = 2;
    // A wheel pinch starts with the fingers this far from the pointer and ends after this many idle frames.
    static constexpr float WheelPinchRadius = 100.0f;
    static constexpr float WheelStepFactor = 1.1f;
    static constexpr int WheelIdleFrames = 8;

    void SetViewSize(glm::vec2 size) { _viewSize = size; }
    void MouseMoved(glm::vec2 position);
    void LeftButton(bool down, glm::vec2 position);
    void RightButton(bool down, glm::vec2 position);
    // Positive ticks spread the fingers (zoom in), negative ones pinch them.
    void Wheel(float ticks, glm::vec2 position);
    // Lifts every finger (focus lost, window hidden).
    void Cancel();

    // Closes the frame: computes phases and deltas of the touches seen by this frame.
    void EndFrame();

    [[nodiscard]] int TouchCount() const { return _touchCount; }
    const EmulatedTouch& Touch(int index) const { return _touches[static_cast<std::size_t>(index)]; }
    glm::vec2 PointerPosition() const { return _pointer; }
    bool PrimaryHeld() const { return _mode == Mode::Primary; }

private:
    enum class Mode { None, Primary, SecondFinger, WheelPinch };
    struct Finger {
        bool Down = false;
        bool Began = false;
        bool Ended = false;
        glm::vec2 Position{0.0f};
        glm::vec2 Reported{0.0f};
    };

    std::array<Finger, MaxTouches> _fingers{};
    std::array<EmulatedTouch, MaxTouches> _touches{};
    int _touchCount = 0;
    Mode _mode = Mode::None;
    glm::vec2 _pointer{0.0f};
    glm::vec2 _viewSize{0.0f};
    glm::vec2 _wheelCentre{0.0f};
    float _wheelRadius = WheelPinchRadius;
    int _wheelIdle = 0;

    void Press(int finger, glm::vec2 position);
    void Release(int finger);
    void Place(int finger, glm::vec2 position);
    void ReleaseAll();
    glm::vec2 Mirrored(glm::vec2 position) const { return _viewSize - position; }
};

} // namespace Engine::App
