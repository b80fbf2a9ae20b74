#pragma once

namespace Permisa {

// Arabic letters and their isolated presentation forms.
class ArabicTable {
public:
    // The isolated presentation form of `code`, or `code` itself when it is not a mapped letter.
    static char32_t Convert(char32_t code);
    // Whether `code` is one of the isolated presentation forms the table produces.
    static bool IsIsolatedForm(char32_t code);
};

} // namespace Permisa
