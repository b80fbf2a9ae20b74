#pragma once

#include "engine/scene/WeakRef.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerInput.h"

#include <span>
#include <string_view>
#include <vector>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Ui {

class InputField;
class UiSystem;

enum class UiKey { Backspace, Enter, Escape };

// Turns pointers into UI events. Each pointer is hit-tested against the draw list (topmost graphic
// first, through nested sorting canvases, masks and canvas groups); every event then goes from the hit
// graphic up its parents to the nearest object that handles it: down, up, click (down and up on the
// same click handler, unless a drag took the press over), enter, exit, begin drag (past the drag
// threshold), drag with its delta, end drag. Positions are screen pixels, Y up.
class EventSystem {
public:
    explicit EventSystem(UiSystem& ui) : _ui(ui) {}

    // Pixels a pressed pointer must travel before a drag begins.
    float DragThreshold = 10.0f;

    void SetPointerSource(const IPointerSource* source) { _source = source; }
    const IPointerSource* PointerSource() const { return _source; }

    // Reads the pointer source and sends this frame's events (FramePhase::UiEvents).
    void Process();
    // The same with pointers given directly; a pointer that was known and is missing now is lifted
    // where it was last seen. Both lay the UI out first, so hits match the tree as it is now.
    void Process(std::span<const PointerState> pointers);

    // Is some pointer over this object or something below it?
    [[nodiscard]] bool IsPointerOver(const Scene::GameObject& object) const;
    // Is the pointer (any, with -1) over a UI raycast target? Touches there are the UI's, not the world's.
    [[nodiscard]] bool IsPointerOverUi(int pointerId = -1) const;

    // Keyboard text goes to the focused input field.
    void SetFocused(InputField* field);
    InputField* Focused() const { return _focused.Get(); }
    void SendText(std::string_view utf8);
    void SendKey(UiKey key);

private:
    struct Track {
        int Id = 0;
        bool Down = false;
        bool Seen = false;
        glm::vec2 Position{0.0f};
        glm::vec2 PressPosition{0.0f};
        Scene::WeakRef<Scene::GameObject> Hit;
        Scene::WeakRef<Scene::GameObject> Hover;
        Scene::WeakRef<Scene::GameObject> Press;
        Scene::WeakRef<Scene::GameObject> ClickTarget;
        Scene::WeakRef<Scene::GameObject> Drag;
        bool Dragging = false;
        bool EligibleForClick = false;
    };

    UiSystem& _ui;
    const IPointerSource* _source = nullptr;
    std::vector<PointerState> _read;
    std::vector<Track> _tracks;
    Scene::WeakRef<InputField> _focused;

    void Step(Track& track, const PointerState& pointer);
    void UpdateHover(Track& track);
    void Press(Track& track);
    void Move(Track& track, glm::vec2 delta);
    void Release(Track& track, glm::vec2 delta);
    PointerEventData Data(const Track& track, glm::vec2 delta) const;
};

} // namespace Engine::Ui
