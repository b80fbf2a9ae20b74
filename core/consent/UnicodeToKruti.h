#pragma once

#include <string>

namespace Permisa {

// Devanagari in Unicode to the 8-bit glyph encoding of the legacy Hindi font the dialog uses.
class UnicodeToKruti {
public:
    static std::string Convert(const std::string& unicode_substring);
};

} // namespace Permisa
