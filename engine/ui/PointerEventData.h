#pragma once

#include <glm/vec2.hpp>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Ui {

// What a handler learns of one pointer event. Positions and deltas are screen pixels, origin at the
// lower-left corner of the window, Y up (the canvas's own orientation).
struct PointerEventData {
    int PointerId = 0;
    glm::vec2 Position{0.0f};
    glm::vec2 Delta{0.0f};          // since the previous event of this pointer
    glm::vec2 PressPosition{0.0f};  // where the pointer went down
    Scene::GameObject* Hit = nullptr;          // the graphic under the pointer (before bubbling)
    Scene::GameObject* PointerPress = nullptr; // the object that took the down
    Scene::GameObject* PointerDrag = nullptr;  // the object being dragged
    bool Dragging = false;
    bool EligibleForClick = false;
    // A handler may set it to tell later listeners that the event was consumed.
    bool Used = false;
};

} // namespace Engine::Ui
