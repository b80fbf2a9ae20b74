#pragma once

#include "engine/ui/TextMetrics.h"

namespace Engine::Render {

class TextRenderer;

// The UI's text metrics from the real fonts, so best fit and layout match what the renderer draws.
class TtfTextMeasurer final : public Ui::ITextMeasurer {
public:
    explicit TtfTextMeasurer(TextRenderer& text) : _text(&text) {}
    glm::vec2 Measure(std::string_view text, float fontSize, bool bold, float wrapWidth = 0.0f,
                      std::string_view font = {}) const override;

private:
    TextRenderer* _text;
};

} // namespace Engine::Render
