/*
 * Supplies the text sizes that layout and best fit work from. Measurer() hands out the pointer
 * SetMeasurer last stored, or one shared fixed-width measurer while that pointer is null. The
 * fixed-width Measure splits the text at newlines, counts code points, and scales the widest line
 * and the number of lines by the font size. The stored pointer is shared by all callers, so an
 * installed measurer must stay alive until another one or nullptr replaces it.
 */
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

glm::vec2 FixedWidthTextMeasurer::Measure(std::string_view text, float fontSize, bool, float wrapWidth, std::string_view) const
{
    // At size 20 the advance is 10, so a wrapWidth of 95 gives 9 code points per line. A width
    // below one advance still gives 1, as 0 would turn wrapping off.
    const float advance = fontSize * AdvancePerSize;
    // Code points a wrapped line holds; 0 for no wrapping.
    const std::size_t perLine = wrapWidth > 0.0f && advance > 0.0f
                                    ? std::max<std::size_t>(1, static_cast<std::size_t>(wrapWidth / advance))
                                    : 0;
    std::size_t widest = 0;
    std::size_t lines = 0;
    std::size_t start = 0;
    // Runs at least once, so empty text is one line high, and a trailing '\n' adds an empty line.
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (perLine == 0) {
            widest = std::max(widest, TextMetrics::CountCodePoints(line));
            ++lines;
        } else {
            // Greedy, as the renderer wraps: words fill a line; a word longer than a line is not cut but
            // runs past it, so a best fit shrinks until the longest word fits.
            std::size_t length = 0;
            std::size_t wordStart = 0;
            ++lines;
            while (wordStart <= line.size()) {
                const std::size_t wordEnd = std::min(line.find(' ', wordStart), line.size());
                std::size_t word = TextMetrics::CountCodePoints(line.substr(wordStart, wordEnd - wordStart));
                // The extra 1 is the space between words. With perLine 9, "hello big" fills a line
                // exactly (5 + 1 + 3) and a following "cat" starts the next.
                if (length > 0 && length + 1 + word > perLine) {
                    widest = std::max(widest, length);
                    ++lines;
                    length = 0;
                } else if (length > 0) {
                    ++length;
                }
                length += word;
                wordStart = wordEnd + 1;
            }
            widest = std::max(widest, length);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return {static_cast<float>(widest) * advance, static_cast<float>(lines) * fontSize * LineHeightPerSize};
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
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts a two-byte letter
    // once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace TextMetrics

} // namespace Engine::Ui
