#pragma once

#include "engine/serialize/AssetAddress.h"
#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>

#include <string>

namespace Engine::Ui {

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
// BestFit the size shrinks from MaxSize down to MinSize until the text fits its rectangle. Font names its
// typeface by font asset address ("Fonts/Thai"); empty is the renderer's default face. The text and the
// values that decide its size report their changes (the draw list carries the size).
class Text : public Graphic {
public:
    Text() { RaycastTarget = false; }

    Scene::Watched<Serialize::AssetAddress> Font{this, Scene::Change::Looks};
    Scene::Watched<float> FontSize{this, Scene::Change::Looks, 36.0f};
    Scene::Watched<bool> Bold{this, Scene::Change::Looks, false};
    Scene::Watched<bool> BestFit{this, Scene::Change::Looks, false};
    Scene::Watched<float> MinSize{this, Scene::Change::Looks, 10.0f};
    Scene::Watched<float> MaxSize{this, Scene::Change::Looks, 36.0f};
    TextAlignment Alignment = TextAlignment::UpperLeft;
    TextOverflow Overflow = TextOverflow::Overflow;
    // Breaks lines at the rectangle's width.
    bool WordWrap = true;
    Scene::Watched<bool> RichText{this, Scene::Change::Looks, true};

    [[nodiscard]] const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // What a player reads: the text without its markup (when RichText is on).
    std::string VisibleText() const;
    // The size it is drawn at in a rectangle of `rectSize` canvas units (best fit applied, with the lines
    // broken as WordWrap draws them; remembered until the text, the limits, the face or the rectangle
    // change, so a steady label costs nothing per frame).
    float ResolvedFontSize(glm::vec2 rectSize) const;
    // The text to draw at `fontSize` in `rectSize`: the text itself, except that with Ellipsis a line
    // too wide for the rectangle is cut to fit with "..." (its markup dropped).
    std::string DisplayText(glm::vec2 rectSize, float fontSize) const;

    void Fields(Serialize::FieldVisitor& visitor) override;

private:
    std::string _text;

    struct FitCache {
        std::string Text;
        glm::vec2 Rect{-1.0f};
        float MinSize = 0.0f;
        float MaxSize = 0.0f;
        bool Bold = false;
        std::string Font;
        bool WordWrap = false;
        bool RichText = false;
        float Size = 0.0f;
    };
    mutable FitCache _fit;
};

} // namespace Engine::Ui
