#pragma once

#include <glm/vec2.hpp>

#include <string_view>

namespace Engine::Ui {

// Measures text for layout and best fit. The renderer installs one backed by its font; headless, a
// fixed-width metric keeps every layout test exact.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Size of `text` (visible characters only, lines split at '\n') at `fontSize` in the face of the font
    // asset `font` (empty: the default face). wrapWidth > 0 also breaks lines at spaces to fit that width,
    // as a wrapping text is drawn; a word wider than a line makes the text that wide.
    virtual glm::vec2 Measure(std::string_view text, float fontSize, bool bold, float wrapWidth = 0.0f,
                              std::string_view font = {}) const = 0;
};

// Every code point advances half the font size; a line is the font size high, whatever the face.
class FixedWidthTextMeasurer final : public ITextMeasurer {
public:
    static constexpr float AdvancePerSize = 0.5f;
    static constexpr float LineHeightPerSize = 1.0f;

    glm::vec2 Measure(std::string_view text, float fontSize, bool bold, float wrapWidth = 0.0f,
                      std::string_view font = {}) const override;
};

namespace TextMetrics {

// The measurer in use: the installed one, or the fixed-width metric.
const ITextMeasurer& Measurer();
// Installs the renderer's measurer (nullptr restores the fixed-width metric). Not owned.
void SetMeasurer(const ITextMeasurer* measurer);
std::size_t CountCodePoints(std::string_view text);

} // namespace TextMetrics

} // namespace Engine::Ui
