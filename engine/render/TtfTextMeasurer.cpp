#include "engine/render/TtfTextMeasurer.h"

#include "engine/render/TextRenderer.h"

#include <cmath>

namespace Engine::Render {

glm::vec2 TtfTextMeasurer::Measure(std::string_view text, float fontSize, bool bold) const
{
    const int size = static_cast<int>(std::lround(fontSize));
    if (size <= 0 || text.empty()) {
        return {0.0f, 0.0f};
    }
    return glm::vec2(_text->Measure(text, size, bold));
}

} // namespace Engine::Render
