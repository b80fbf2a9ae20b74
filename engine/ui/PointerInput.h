#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace Engine::Ui {

// The state of one pointer (mouse or touch) as the UI reads it, in the UI's screen pixels (origin at
// the lower-left corner, Y up).
struct PointerState {
    int Id = 0;
    glm::vec2 Position{0.0f};
    bool Down = false;
    // Went down and up again since the last read (a quick tap inside one frame): the event system
    // plays the press and the release in this pass, so the tap is not lost.
    bool Tapped = false;
};

// Where the event system reads pointers from in FramePhase::UiEvents: the input module's adapter in
// the game, a hand-fed source in tests.
class IPointerSource {
public:
    virtual ~IPointerSource() = default;
    // Every pointer currently known (pressed, or hovering for a mouse).
    virtual void Read(std::vector<PointerState>& out) const = 0;
};

// Pointers set by hand: tests and the headless drivers move and press them directly.
class ManualPointerSource final : public IPointerSource {
public:
    void Read(std::vector<PointerState>& out) const override { out = _pointers; }

    void Set(int id, glm::vec2 position, bool down)
    {
        for (PointerState& p : _pointers) {
            if (p.Id == id) {
                p.Position = position;
                p.Down = down;
                return;
            }
        }
        _pointers.push_back({id, position, down});
    }
    void Remove(int id) { std::erase_if(_pointers, [id](const PointerState& p) { return p.Id == id; }); }
    void Clear() { _pointers.clear(); }

private:
    std::vector<PointerState> _pointers;
};

// The window reports pointers from its top-left corner with Y down; the UI counts from the bottom.
inline glm::vec2 FromTopLeftPixels(glm::vec2 topLeft, float screenHeight)
{
    return {topLeft.x, screenHeight - topLeft.y};
}

} // namespace Engine::Ui
