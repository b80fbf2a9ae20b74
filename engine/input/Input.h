#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;
    glm::vec2 Position{0.0f};       // drawable pixels from the bottom-left, Y up
    glm::vec2 DeltaPosition{0.0f};  // movement since the previous frame
    TouchPhase Phase = TouchPhase::Began;
};

// The raw pointer and touch state of this frame, independent of the UI's hit testing. The platform (or a
// test) reports pointer events as they come; Update, in the Input phase, turns them into the frame's
// state. The primary pointer is the mouse's left button, or the first finger down.
class Input {
public:
    static void Install(Engine::Core::FrameLoop& loop);
    static void Update();
    static void Reset();

    // Events, in drawable pixels from the bottom-left.
    static void PointerDown(int id, const glm::vec2& position);
    static void PointerMove(int id, const glm::vec2& position);
    static void PointerUp(int id, const glm::vec2& position);
    static void PointerCancel(int id);
    // A mouse moving with no button held.
    static void Hover(const glm::vec2& position);

    [[nodiscard]] static bool GetPointerDown() { return _primaryDown; }
    [[nodiscard]] static bool GetPointer() { return _primaryHeld; }
    [[nodiscard]] static bool GetPointerUp() { return _primaryUp; }
    static glm::vec2 PointerPosition() { return _primaryPosition; }

    // Pressed pointers of this frame (the ones that ended this frame included), in the order they began.
    [[nodiscard]] static int TouchCount() { return static_cast<int>(_touches.size()); }
    [[nodiscard]] static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches() { return _touches; }

private:
    enum class Kind { Down, Move, Up, Cancel, Hover };
    struct Event {
        Kind Type;
        int Id;
        glm::vec2 Position;
    };

    static inline std::vector<Event> _queue;
    static inline std::vector<Touch> _touches;
    static inline std::vector<glm::vec2> _previousPositions;
    static inline bool _primaryDown = false;
    static inline bool _primaryHeld = false;
    static inline bool _primaryUp = false;
    static inline int _primaryId = -1;
    static inline glm::vec2 _primaryPosition{0.0f};
    static inline std::int64_t _lastFrame = -1;
};

} // namespace Engine::Input
