/*
 * Translates the UI draw list into the renderer's quads and texts. WriteRenderUi walks the items
 * once in list order, settles the clip, then takes the image or the text path; an item that is
 * neither adds no quad or text. An outline is added just before its own item, so it lies
 * underneath. The texture callbacks are optional, and an image without a texture keeps its plain
 * colour.
 */
#include "engine/ui/UiRenderBridge.h"

#include "engine/render/TextRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace Engine::UI {

namespace {

// Flips Y and moves the origin to the top edge: on a screen 1080 high, a rectangle at Y 100 with
// height 50 lands at 930.
Render::UiRect ToWindow(const UiRect& r, float screenHeight)
{
    return {r.X, screenHeight - (r.Y + r.Height), r.Width, r.Height};
}

Render::TextAlign Horizontal(TextAlignment a)
{
    // TextAlignment is declared row by row, three to a row, so the remainder is the column and the
    // quotient in Vertical is the row. MiddleRight is 5: column 2, row 1. Reordering the enum
    // breaks both functions.
    switch (static_cast<int>(a) % 3) {
    case 1: return Render::TextAlign::Centre;
    case 2: return Render::TextAlign::Right;
    default: return Render::TextAlign::Left;
    }
}

Render::TextVerticalAlign Vertical(TextAlignment a)
{
    switch (static_cast<int>(a) / 3) {
    case 1: return Render::TextVerticalAlign::Middle;
    case 2: return Render::TextVerticalAlign::Bottom;
    default: return Render::TextVerticalAlign::Top;
    }
}

} // namespace

void WriteRenderUi(const UiDrawList& list, glm::vec2 screenSize, const UiRenderSources& sources, Render::UiDrawList& out)
{
    int lastClip = -1;
    UiRect lastClipRect;
    for (const UiDrawItem& item : list.Items) {
        const UiDrawLayer& layer = list.Layers[item.Layer];
        const int sortOrder = static_cast<int>(item.Layer);
        const bool world = layer.Mode == CanvasRenderMode::WorldSpace;
        int clip = -1;
        if (item.Clipped && !world) {
            // Only the latest clip is compared, so neighbours under one mask share an entry, while
            // masks alternating A, B, A add three.
            if (lastClip < 0 || !(lastClipRect == item.Clip)) {
                lastClip = out.AddClip(ToWindow(item.Clip, screenSize.y));
                lastClipRect = item.Clip;
            }
            clip = lastClip;
        }

        if (const Image* image = item.AsImage()) {
            if (world) {
                continue;
            }
            Render::UiQuad quad;
            quad.Rect = ToWindow(item.Rect, screenSize.y);
            quad.Colour = item.Color;
            // A named render target wins over the sprite, even when its lookup returns null. An
            // empty callback is skipped, because calling an empty std::function throws.
            if (!image->RenderTarget.empty() && sources.RenderTarget) {
                quad.Sprite = sources.RenderTarget(image->RenderTarget);
            } else if (!image->Sprite.Empty() && sources.Sprite) {
                quad.Sprite = sources.Sprite(image->Sprite.Address);
            }
            if (image->Type == ImageType::Filled) {
                quad.FillAmount = image->FillAmount();
                switch (image->Fill) {
                case FillMethod::Horizontal: quad.Fill = Render::UiFill::Horizontal; break;
                case FillMethod::Vertical: quad.Fill = Render::UiFill::Vertical; break;
                case FillMethod::Radial90: quad.Fill = Render::UiFill::Radial90; break;
                case FillMethod::Radial180: quad.Fill = Render::UiFill::Radial180; break;
                case FillMethod::Radial360: quad.Fill = Render::UiFill::Radial360; break;
                }
                quad.FillOrigin = image->FillOrigin;
                quad.FillClockwise = image->FillClockwise;
            }
            if (item.HasOutline) {
                // Copied after the texture and fill are set, so the outline has the same shape as
                // the image.
                Render::UiQuad shadow = quad;
                shadow.Rect.X += item.OutlineDistance.x * item.Scale.x;
                // Subtracted because window Y grows downwards: a distance of (2, -2) at scale 1.5
                // shifts the copy 3 pixels right and 3 down.
                shadow.Rect.Y -= item.OutlineDistance.y * item.Scale.y;
                shadow.Colour = item.OutlineColor;
                out.AddQuad(shadow, sortOrder, 1.0f, clip);
            }
            out.AddQuad(quad, sortOrder, 1.0f, clip);
            continue;
        }
        const Text* text = item.AsText();
        if (text == nullptr) {
            continue;
        }
        // Back to canvas units, which item.FontSize is in: 300 pixels at scale 1.5 are 200 units.
        // The lower bound avoids dividing by a zero scale.
        const glm::vec2 localSize = item.Rect.Size() / glm::max(item.Scale, glm::vec2(1e-6f));
        std::string shown = text->DisplayText(localSize, item.FontSize);
        if (text->RichText) {
            shown = RichText::StripTags(shown);
        }
        const auto write = [&](glm::vec2 offset, const glm::vec4& colour) {
            // A world text's rectangle gives only its size and the outline's offset; its place
            // comes from WorldPosition below.
            Render::UiRect rect = world ? Render::UiRect{0, 0, item.Rect.Width, item.Rect.Height} : ToWindow(item.Rect, screenSize.y);
            rect.X += offset.x;
            rect.Y -= offset.y;
            Render::UiText& t = out.AddText(shown, rect, sortOrder, 1.0f, clip);
            t.Colour = colour;
            // The canvas size becomes whole pixels, at least 1: 18 at scale 1.5 is drawn at 27.
            t.FontSize = std::max(1, static_cast<int>(std::lround(item.FontSize * item.Scale.y)));
            t.Bold = text->Bold;
            t.Align = Horizontal(text->Alignment);
            t.VerticalAlign = Vertical(text->Alignment);
            t.Wrap = text->WordWrap;
            if (world) {
                t.WorldSpace = true;
                // The w of 1 makes the matrix apply the canvas's translation as well as its
                // rotation and scale.
                t.WorldPosition = glm::vec3(layer.CanvasToWorld * glm::vec4(item.Rect.Center(), 0.0f, 1.0f));
            }
        };
        if (item.HasOutline) {
            write(item.OutlineDistance * item.Scale, item.OutlineColor);
        }
        write({0.0f, 0.0f}, item.Color);
    }
}

glm::vec2 TextRendererMeasurer::Measure(std::string_view text, float fontSize, bool bold) const
{
    // Sizes are whole numbers here too, so 17.6 is measured at 18.
    const glm::ivec2 size = _text.Measure(text, std::max(1, static_cast<int>(std::lround(fontSize))), bold);
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

} // namespace Engine::UI
