#pragma once

#include "engine/ui/PointerInput.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Ui {

class UiSystem;

// Plays the UI the way a player's finger does, headless: every press, move and release goes through
// the same layout, hit testing and event routing as a real touch, so a click on a covered button
// lands on whatever covers it. Also reads back what a player would see.
class UiTestDriver {
public:
    explicit UiTestDriver(UiSystem& ui, int pointerId = 0);
    ~UiTestDriver();
    UiTestDriver(const UiTestDriver&) = delete;
    UiTestDriver& operator=(const UiTestDriver&) = delete;

    // "Canvas/Panel/Button": an active object by path from a scene root (with `includeInactive`,
    // hidden ones too, so a test can see that a popup is closed); or a path below `root`.
    [[nodiscard]] static Scene::GameObject* Find(std::string_view path, bool includeInactive = false);
    [[nodiscard]] static Scene::GameObject* Find(const Scene::GameObject& root, std::string_view path);
    // As Find, throwing std::runtime_error naming the path when there is nothing there.
    [[nodiscard]] static Scene::GameObject& Get(std::string_view path);

    // Where the object is on screen (the centre of its rectangle); nullopt when it is not on a canvas.
    std::optional<glm::vec2> CenterOf(const Scene::GameObject& object) const;

    // A tap at the object's centre (press, release). True when the touch hit the object or something
    // below it; false when something else took it (or the object is not on screen).
    bool Click(const Scene::GameObject& object);
    bool Click(std::string_view path) { return Click(Get(path)); }
    // A tap at a screen point; the object hit, if any.
    Scene::GameObject* ClickAt(glm::vec2 screen);
    // Press at the object's centre, move by `delta` pixels in `steps` equal moves, release.
    bool Drag(const Scene::GameObject& object, glm::vec2 delta, int steps = 4);
    void DragAt(glm::vec2 from, glm::vec2 delta, int steps = 4);

    // Single pointer steps, each one event pass (layout, hit test, events).
    void Press(glm::vec2 screen);
    void MoveTo(glm::vec2 screen);
    void Release();
    // Lifts the finger off the screen entirely (a touch ends: hover is left).
    void Lift();

    // What a player would read and see.
    static std::string TextOf(const Scene::GameObject& object);  // the visible text on it or below it
    static float AlphaOf(const Scene::GameObject& object);       // the canvas groups' combined alpha
    static float FillOf(const Scene::GameObject& object);        // the fill of its image (1 without)
    [[nodiscard]] static bool IsActive(const Scene::GameObject& object) { return ObjectActive(object); }
    [[nodiscard]] static bool IsInteractable(const Scene::GameObject& object);
    // Its place in the draw list (higher draws later, on top); nullopt when it draws nothing.
    std::optional<std::size_t> DrawOrderOf(const Scene::GameObject& object);
    static int SiblingIndexOf(const Scene::GameObject& object);

private:
    UiSystem& _ui;
    int _pointerId;
    ManualPointerSource _pointer;
    const IPointerSource* _previousSource = nullptr;
    glm::vec2 _position{0.0f};
    bool _down = false;

    void Pass();
    static bool ObjectActive(const Scene::GameObject& object);
};

} // namespace Engine::Ui
