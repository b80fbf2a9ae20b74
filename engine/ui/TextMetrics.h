#pragma once

#include <glm/vec2.hpp>

#include <string_view>

namespace Engine::Ui {

// Measures text for layout and best fit. The renderer installs one backed by its font; headless, a
// fixed-width metric keeps every layout test exact.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Size of `text` (visible characters only, lines split at '\n') at `fontSize`.
    virtual glm::vec2 Measure(std::string_view text, float fontSize, bool bold) const = 0;
};

// Every code point advances half the font size; a line is the font size high.
class FixedWidthTextMeasurer final : public ITextMeasurer {
public:
    static constexpr float AdvancePerSize = 0.5f;
    static constexpr float LineHeightPerSize = 1.0f;

    glm::vec2 Measure(std::string_view text, float fontSize, bool bold) const override;
};

namespace TextMetrics {

// The measurer in use: the installed one, or the fixed-width metric.
const ITextMeasurer& Measurer();
// Installs the renderer's measurer (nullptr restores the fixed-width metric). Not owned.
void SetMeasurer(const ITextMeasurer* measurer);
std::size_t CountCodePoints(std::string_view text);

} // namespace TextMetrics

} // namespace Engine::Ui
