#pragma once

#include <string>

namespace Permisa {

// Prepares Arabic text for text elements that do no shaping of their own.
class ArabicFixer {
public:
    static std::string Fix(const std::string& text);
    static std::string Fix(const std::string& text, bool showTashkeel, bool useHinduNumbers);
    static std::string Fix(const std::string& text, bool showTashkeel, bool combineTashkeel, bool useHinduNumbers);
    // With `rtl`, Latin words keep their place and only the Arabic runs between them are shaped.
    static std::string Fix(const std::string& text, bool rtl);
};

} // namespace Permisa
