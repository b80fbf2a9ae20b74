#pragma once

#include "engine/render/UiDrawList.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiDrawList.h"

#include <functional>
#include <string_view>

namespace Engine::Render {
class Texture;
class TextRenderer;
}

namespace Engine::UI {

// Hands the UI's draw list to the renderer's frame: screen-space items become quads and texts in the
// window's top-left pixels, in draw order (the layer's rank is the sort order), with their masks;
// world-space texts become world texts at their rectangle's centre. Outlines are drawn as a shifted
// copy underneath. Texts go without markup (the renderer draws one colour per text). Custom drawables
// are the renderer's own business and are skipped here.
struct UiRenderSources {
    // The texture of a sprite address, or null (then a flat colour).
    std::function<const Render::Texture*(std::string_view address)> Sprite;
    // The texture of a named render target (the minimap), or null.
    std::function<const Render::Texture*(std::string_view name)> RenderTarget;
};

void WriteRenderUi(const UiDrawList& list, glm::vec2 screenSize, const UiRenderSources& sources, Render::UiDrawList& out);

// The renderer's font metrics as the UI's text measurer (best fit and ellipsis then match what is drawn).
class TextRendererMeasurer final : public ITextMeasurer {
public:
    explicit TextRendererMeasurer(Render::TextRenderer& text) : _text(text) {}
    glm::vec2 Measure(std::string_view text, float fontSize, bool bold) const override;

private:
    Render::TextRenderer& _text;
};

} // namespace Engine::UI
