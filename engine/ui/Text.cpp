#include "engine/ui/Text.h"

#include "engine/ui/RichText.h"
#include "engine/ui/TextMetrics.h"

#include <cmath>

namespace Engine::UI {

std::string Text::VisibleText() const
{
    return RichText ? RichText::StripTags(_text) : _text;
}

float Text::ResolvedFontSize(glm::vec2 rectSize) const
{
    if (!BestFit) {
        return FontSize;
    }
    const std::string visible = VisibleText();
    const ITextMeasurer& measurer = TextMetrics::Measurer();
    const float low = std::max(1.0f, std::min(MinSize, MaxSize));
    for (float size = std::floor(MaxSize); size > low; size -= 1.0f) {
        const glm::vec2 measured = measurer.Measure(visible, size, Bold);
        if (measured.x <= rectSize.x && measured.y <= rectSize.y) {
            return size;
        }
    }
    return low;
}

} // namespace Engine::UI
