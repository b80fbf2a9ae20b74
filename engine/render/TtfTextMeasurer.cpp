/*
 * Converts the UI's float sizes to the whole numbers TextRenderer measures with.
 */
#include "engine/render/TtfTextMeasurer.h"

#include "engine/render/TextRenderer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render {

glm::vec2 TtfTextMeasurer::Measure(std::string_view text, float fontSize, bool bold, float wrapWidth,
                                   std::string_view font) const
{
    const int size = static_cast<int>(std::lround(fontSize));
    if (size <= 0 || text.empty()) {
        return {0.0f, 0.0f};
    }
    // A wrap width of 0.4 would truncate to 0, which means no wrapping, so positive widths become
    // at least 1.
    return glm::vec2(_text->Measure(text, size, bold, wrapWidth > 0.0f ? std::max(1, static_cast<int>(wrapWidth)) : 0, font));
}

} // namespace Engine::Render
