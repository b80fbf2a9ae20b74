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
// next rebuild of the list. An item is two cache lines: the first holds what the layout pass writes
// when an object only moved (its rectangle, scale, clip and touch flags) and what hit testing reads,
// so a moved widget's items are written one line each.
struct alignas(64) UiDrawItem {
    UiDrawKind Kind = UiDrawKind::Image;
    bool Clipped = false;
    bool RaycastTarget = false;
    bool BlocksRaycasts = true;
    bool Interactable = true;
    bool HasOutline = false;
    float FontSize = 0.0f;                      // texts: resolved size in canvas units
    std::uint32_t Layer = 0;                    // index into UiDrawList::Layers
    // Screen pixels (lower-left origin) for screen-space layers; canvas units for world-space ones.
    UiRect Rect;
    glm::vec2 Scale{1.0f};                      // canvas units to Rect units (text sizes scale with it)
    UiRect Clip;                                // where masks let it show (when Clipped)
    const Graphic* Source = nullptr;            // Image or Text (Kind says which)
    const ICanvasDrawable* Custom = nullptr;    // for Kind::Custom
    Scene::GameObject* Object = nullptr;
    glm::vec4 Color{1.0f};                      // the graphic's colour, alpha times the groups' alpha
    glm::vec4 OutlineColor{0.0f};
    glm::vec2 OutlineDistance{0.0f};

    const Image* AsImage() const;
    const Text* AsText() const;
};
static_assert(sizeof(UiDrawItem) == 128, "an item is two cache lines");
static_assert(offsetof(UiDrawItem, Clip) + sizeof(UiRect) <= 64, "what a move writes is in the first line");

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
