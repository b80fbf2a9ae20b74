#pragma once

#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Scene {
class GameObject;
class RectTransform;
class Transform;
}

namespace Engine::UI {

// The UI of the running game: the screen it lays out on, the layout pass that places every rectangle
// and builds the draw list, hit testing over that list, and the event system. One at a time
// (Current()); the application (or a test) makes it and attaches it to the frame loop.
class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current() { return _current; }

    // UiEvents: lay out, then hit-test the pointers and send events. Render (early): lay out again so
    // the renderer draws what this frame's code left.
    void Attach(Engine::Core::FrameLoop& loop);
    void Detach();

    // The window in pixels, and the part of it clear of cut-outs (the whole window unless set).
    // Refits every root canvas to the new size at once.
    void SetScreenSize(glm::vec2 size);
    glm::vec2 ScreenSize() const { return _screenSize; }
    void SetSafeArea(const UiRect& area) { _safeArea = area; }
    UiRect SafeArea() const { return _safeArea.value_or(UiRect{0.0f, 0.0f, _screenSize.x, _screenSize.y}); }

    // Places every rectangle (layout groups first, root canvases sized to the screen) and rebuilds the
    // draw list. Cheap enough to run whenever the tree may have changed.
    void Rebuild();
    const UiDrawList& DrawList() const { return _drawList; }
    // Sizes and places a root screen-space canvas's rectangle over the window (its transform then maps
    // canvas units to screen pixels, so world positions of UI objects are pixels). Rebuild does it for
    // every root; a canvas does it when it is enabled.
    void FitRootCanvas(Canvas& canvas) const;

    struct Hit {
        Scene::GameObject* Object = nullptr;  // the graphic's object
        std::size_t Item = 0;                 // its index in the draw list
    };
    // The topmost raycast target under a screen point in the last draw list: the graphic that takes
    // the touch. A hit on a graphic without handlers still blocks what lies under it.
    std::optional<Hit> Raycast(glm::vec2 screen) const;

    // Where an object is now, worked out from its canvas (no rebuild needed). Screen-space canvases
    // only: nullopt for objects outside a canvas or on a world-space canvas.
    struct Placement {
        glm::vec2 Pivot{0.0f};  // the pivot in screen pixels
        glm::vec2 Scale{1.0f};  // canvas units of the object to screen pixels
        UiRect Local;           // its rectangle in its own space
        UiRect Screen;          // its rectangle in screen pixels
        Canvas* RootCanvas = nullptr;
    };
    std::optional<Placement> PlacementOf(const Scene::GameObject& object) const;
    std::optional<UiRect> ScreenRectOf(const Scene::GameObject& object) const;
    // A screen point in the rectangle's own space (origin at its pivot), as a touch handler needs it.
    std::optional<glm::vec2> ScreenToLocalPoint(const Scene::GameObject& object, glm::vec2 screen) const;
    // Index of the object's first item in the last draw list, if it draws.
    std::optional<std::size_t> DrawIndexOf(const Scene::GameObject& object) const;

    EventSystem& Events() { return _events; }
    const EventSystem& Events() const { return _events; }

private:
    struct State {
        glm::vec2 Pivot{0.0f};
        glm::vec2 Scale{1.0f};
        UiRect Local;
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
        bool Clipped = false;
        UiRect Clip;
        std::size_t Layer = 0;
    };
    static inline UiSystem* _current = nullptr;

    glm::vec2 _screenSize{1920.0f, 1080.0f};
    std::optional<UiRect> _safeArea;
    UiDrawList _drawList;
    std::vector<UiDrawItem> _scratchItems;
    std::vector<UiDrawLayer> _scratchLayers;
    std::vector<std::size_t> _layerRank;
    std::vector<std::size_t> _layerFill;
    std::vector<std::size_t> _rankOf;
    EventSystem _events;
    Engine::Core::FrameLoop* _loop = nullptr;
    std::vector<std::uint64_t> _handles;

    State RootState(Canvas& canvas) const;
    static State Child(const State& parent, const Scene::Transform& child);
    static UiRect ScreenRect(const State& state);
    static bool TakesTouches(const Canvas& canvas);
    void Visit(Scene::GameObject& object, const State* parent, const State* root);
    void Emit(Scene::GameObject& object, const State& state);
};

} // namespace Engine::UI
