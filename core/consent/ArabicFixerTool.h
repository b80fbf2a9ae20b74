#pragma once

#include <string>

namespace Permisa {

// A vowel mark taken out of a line before shaping, and where it sat.
struct TashkeelLocation {
    char32_t tashkeel = 0;
    int position = 0;
};

// The shaping of one line of Arabic text, with the process-wide switches that steer it.
class ArabicFixerTool {
public:
    static inline bool showTashkeel = true;
    static inline bool combineTashkeel = true;
    static inline bool useHinduNumbers = false;

    // Logical-order text to presentation forms in visual order.
    static std::u32string FixLine(const std::u32string& line);

    static std::u32string ToUtf32(const std::string& text);
    static std::string ToUtf8(const std::u32string& text);
};

} // namespace Permisa
