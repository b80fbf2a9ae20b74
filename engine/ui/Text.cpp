/*
 * Works out how stored text appears in a rectangle: the font size that fits and, for ellipsis
 * overflow, a shortened string. Both measure the visible characters through the shared measurer.
 * DisplayText does not resolve the size itself; the caller passes it.
 */
#include "engine/ui/Text.h"

#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextMetrics.h"

#include <cmath>

namespace Engine::Ui {

void Text::SetText(std::string text)
{
    if (text != _text) {
        _text = std::move(text);
        NotifyChanged(Scene::Change::Looks);
    }
}

std::string Text::VisibleText() const
{
    return RichText ? RichText::StripTags(_text) : _text;
}

float Text::ResolvedFontSize(glm::vec2 rectSize) const
{
    if (!BestFit) {
        return FontSize;
    }
    // The search may measure the text at many sizes, so the last result is reused while these
    // inputs are unchanged; a new setting that affects the fit must join this key.
    if (_fit.Text == _text && _fit.Rect == rectSize && _fit.MinSize == MinSize && _fit.MaxSize == MaxSize
        && _fit.Bold == Bold && _fit.Font == Font->Address && _fit.WordWrap == WordWrap && _fit.RichText == RichText) {
        return _fit.Size;
    }
    _fit.Text = _text;
    _fit.Rect = rectSize;
    _fit.MinSize = MinSize;
    _fit.MaxSize = MaxSize;
    _fit.Bold = Bold;
    _fit.Font = Font->Address;
    _fit.WordWrap = WordWrap;
    _fit.RichText = RichText;
    const std::string visible = VisibleText();
    const ITextMeasurer& measurer = TextMetrics::Measurer();
    const float low = std::max(1.0f, std::min(MinSize.Get(), MaxSize.Get()));
    // With sizes 10 to 14.5 it tries 14, 13, 12 and 11, then settles for 10 without measuring it.
    for (float size = std::floor(MaxSize.Get()); size > low; size -= 1.0f) {
        const glm::vec2 measured = measurer.Measure(visible, size, Bold, WordWrap ? rectSize.x : 0.0f, Font->Address);
        if (measured.x <= rectSize.x && measured.y <= rectSize.y) {
            return _fit.Size = size;
        }
    }
    return _fit.Size = low;
}

std::string Text::DisplayText(glm::vec2 rectSize, float fontSize) const
{
    if (Overflow != TextOverflow::Ellipsis) {
        return _text;
    }
    const ITextMeasurer& measurer = TextMetrics::Measurer();
    const std::string visible = VisibleText();
    if (measurer.Measure(visible, fontSize, Bold, 0.0f, Font->Address).x <= rectSize.x) {
        return _text;
    }
    // Cut whole code points from the end until the rest and the dots fit.
    std::string cut = visible;
    while (!cut.empty()) {
        std::size_t end = cut.size() - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx; stepping back over them removes a
        // two-byte letter whole. If nothing fits, only the dots remain.
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) {
            --end;
        }
        cut.resize(end);
        if (measurer.Measure(cut + "...", fontSize, Bold, 0.0f, Font->Address).x <= rectSize.x) {
            break;
        }
    }
    return cut + "...";
}

void Text::Fields(Serialize::FieldVisitor& visitor)
{
    Graphic::Fields(visitor);
    std::string text = _text;
    visitor("Text", text);
    // The visitor works on a copy, so SetText can compare it with the stored text and notify only
    // if it changed.
    SetText(std::move(text));
    Font.Visit(visitor, "Font");
    FontSize.Visit(visitor, "FontSize");
    Bold.Visit(visitor, "Bold");
    BestFit.Visit(visitor, "BestFit");
    MinSize.Visit(visitor, "MinSize");
    MaxSize.Visit(visitor, "MaxSize");
    visitor("Alignment", Alignment);
    visitor("Overflow", Overflow);
    visitor("WordWrap", WordWrap);
    RichText.Visit(visitor, "RichText");
}

} // namespace Engine::Ui
