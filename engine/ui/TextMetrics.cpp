#include "engine/ui/TextMetrics.h"

#include <algorithm>

namespace Engine::Ui {

namespace {

const FixedWidthTextMeasurer& FixedWidth()
{
    static const FixedWidthTextMeasurer measurer;
    return measurer;
}

const ITextMeasurer*& Installed()
{
    static const ITextMeasurer* measurer = nullptr;
    return measurer;
}

} // namespace

glm::vec2 FixedWidthTextMeasurer::Measure(std::string_view text, float fontSize, bool) const
{
    std::size_t widest = 0;
    std::size_t lines = 1;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        widest = std::max(widest, TextMetrics::CountCodePoints(line));
        if (end == std::string_view::npos) {
            break;
        }
        ++lines;
        start = end + 1;
    }
    return {static_cast<float>(widest) * fontSize * AdvancePerSize, static_cast<float>(lines) * fontSize * LineHeightPerSize};
}

namespace TextMetrics {

const ITextMeasurer& Measurer()
{
    const ITextMeasurer* installed = Installed();
    return installed ? *installed : FixedWidth();
}

void SetMeasurer(const ITextMeasurer* measurer)
{
    Installed() = measurer;
}

std::size_t CountCodePoints(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace TextMetrics

} // namespace Engine::Ui
