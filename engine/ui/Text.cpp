#include "engine/ui/Text.h"

#include "engine/serialize/FieldVisitor.h"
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

void Text::Fields(Serialize::FieldVisitor& visitor)
{
    Graphic::Fields(visitor);
    visitor("Text", _text);
    visitor("FontSize", FontSize);
    visitor("Bold", Bold);
    visitor("BestFit", BestFit);
    visitor("MinSize", MinSize);
    visitor("MaxSize", MaxSize);
    visitor("Alignment", Alignment);
    visitor("Overflow", Overflow);
    visitor("RichText", RichText);
}

} // namespace Engine::UI
