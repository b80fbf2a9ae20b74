#pragma once

#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>

#include <string>

namespace Engine::UI {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

enum class TextOverflow {
    Overflow,  // draws past the rectangle
    Truncate,  // clipped at the rectangle
    Ellipsis,  // cut with "..." when it does not fit
};

// A label. With RichText the markup tags (colour, bold, size) shape it and are not shown; with
// BestFit the size shrinks from MaxSize down to MinSize until the text fits its rectangle.
class Text : public Graphic {
public:
    Text() { RaycastTarget = false; }

    float FontSize = 36.0f;
    bool Bold = false;
    bool BestFit = false;
    float MinSize = 10.0f;
    float MaxSize = 36.0f;
    TextAlignment Alignment = TextAlignment::UpperLeft;
    TextOverflow Overflow = TextOverflow::Overflow;
    bool RichText = true;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // What a player reads: the text without its markup (when RichText is on).
    std::string VisibleText() const;
    // The size it is drawn at in a rectangle of `rectSize` canvas units (best fit applied).
    float ResolvedFontSize(glm::vec2 rectSize) const;

private:
    std::string _text;
};

} // namespace Engine::UI
