#pragma once

#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Scene {
class GameObject;
}

namespace Engine::Ui {

class Graphic;
class ICanvasDrawable;
class Image;
class Text;

enum class UiDrawKind : std::uint8_t { Image, Text, Custom };

// One thing to draw, in draw order (later items cover earlier ones). Pointers stay valid until the
// next rebuild of the list. The small fields come first so an item packs into 120 bytes: the layout
// pass copies every item whenever the tree changes shape.
struct UiDrawItem {
    UiDrawKind Kind = UiDrawKind::Image;
    bool Clipped = false;
    bool RaycastTarget = false;
    bool BlocksRaycasts = true;
    bool Interactable = true;
    bool HasOutline = false;
    float FontSize = 0.0f;                      // texts: resolved size in canvas units
    std::uint32_t Layer = 0;                    // index into UiDrawList::Layers
    const Graphic* Source = nullptr;            // Image or Text (Kind says which)
    const ICanvasDrawable* Custom = nullptr;    // for Kind::Custom
    Scene::GameObject* Object = nullptr;
    // Screen pixels (lower-left origin) for screen-space layers; canvas units for world-space ones.
    UiRect Rect;
    glm::vec2 Scale{1.0f};                      // canvas units to Rect units (text sizes scale with it)
    UiRect Clip;                                // where masks let it show (when Clipped)
    glm::vec4 Color{1.0f};                      // the graphic's colour, alpha times the groups' alpha
    glm::vec4 OutlineColor{0.0f};
    glm::vec2 OutlineDistance{0.0f};

    const Image* AsImage() const;
    const Text* AsText() const;
};

// A root canvas or a nested canvas with its own sorting: drawn in ascending (SortingOrder, Sequence).
struct UiDrawLayer {
    Canvas* Source = nullptr;
    CanvasRenderMode Mode = CanvasRenderMode::ScreenSpaceOverlay;
    int SortingOrder = 0;
    std::size_t Sequence = 0;
    glm::mat4 CanvasToWorld{1.0f};  // world-space layers: canvas units to world
    bool TakesTouches = true;       // false when the canvas's touch receiver is switched off
    std::size_t FirstItem = 0;
    std::size_t ItemCount = 0;
};

struct UiDrawList {
    std::vector<UiDrawLayer> Layers;  // in draw order
    std::vector<UiDrawItem> Items;    // in draw order; each layer's items are contiguous

    void Clear()
    {
        Layers.clear();
        Items.clear();
    }
};

} // namespace Engine::Ui
