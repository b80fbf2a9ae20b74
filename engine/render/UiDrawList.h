#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Render {

class Texture;

// Pixels of the drawable surface, from its top-left corner.
struct UiRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

// Horizontal fills from the left (FillOrigin 1: the right), vertical from the bottom (1: the top); radial
// ones sweep from FillOrigin (90: the
// corners bottom-left, top-left, top-right, bottom-right; 180: the edges bottom, left, top, right;
// 360: the start bottom, right, top, left).
enum class UiFill { Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class TextAlign { Left, Centre, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct UiQuad {
    UiRect Rect;
    glm::vec4 Colour{1.0f};
    const Texture* Sprite = nullptr;  // nullptr: a flat colour
    glm::vec4 Uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 of the sprite, v down
    float FillAmount = 1.0f;  // the part drawn, from the left (or the bottom)
    UiFill Fill = UiFill::Horizontal;
    int FillOrigin = 0;
    bool FillClockwise = true;
};

struct UiText {
    std::string Text;
    UiRect Rect;
    glm::vec4 Colour{1.0f};
    int FontSize = 24;
    bool Bold = false;
    std::string Font;  // font asset address; empty: the default face
    TextAlign Align = TextAlign::Left;
    TextVerticalAlign VerticalAlign = TextVerticalAlign::Top;
    bool Wrap = false;
    // A text that floats in the 3D world: its rect is centred on the point as the first screen camera sees it.
    bool WorldSpace = false;
    glm::vec3 WorldPosition{0.0f};
};

// The UI canvas of one frame as the renderer draws it: quads and texts in draw order, each with the sort
// order of its canvas, the alpha of its canvas groups and an optional clip rect (a mask). Items of equal
// sort order keep the order they were added in. Clear keeps the storage, so a steady frame allocates nothing.
class UiDrawList {
public:
    enum class Kind { Quad, Text };
    struct Item {
        Kind Type;
        std::size_t Index;
        int SortOrder;
        float Alpha;
        int Clip;  // index into Clips(), -1 for none
    };

    void Clear();
    // Returns the clip's index for the items it masks.
    int AddClip(const UiRect& rect);
    void AddQuad(const UiQuad& quad, int sortOrder = 0, float alpha = 1.0f, int clip = -1);
    UiText& AddText(std::string_view text, const UiRect& rect, int sortOrder = 0, float alpha = 1.0f, int clip = -1);

    const std::vector<Item>& Items() const { return _items; }
    const UiQuad& Quad(std::size_t index) const { return _quads[index]; }
    const UiText& Text(std::size_t index) const { return _texts[index]; }
    const UiRect& Clip(int index) const { return _clips[static_cast<std::size_t>(index)]; }
    [[nodiscard]] std::size_t QuadCount() const { return _quads.size(); }
    [[nodiscard]] std::size_t TextCount() const { return _textCount; }
    // Item indices in drawing order (stable by sort order).
    const std::vector<std::size_t>& DrawOrder();

private:
    std::vector<UiQuad> _quads;
    std::vector<UiText> _texts;
    std::size_t _textCount = 0;
    std::vector<UiRect> _clips;
    std::vector<Item> _items;
    std::vector<std::size_t> _order;
};

} // namespace Engine::Render
