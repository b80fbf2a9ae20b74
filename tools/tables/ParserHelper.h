#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orv::Core {

// The number and flag readers of the sheet parsers. A malformed cell throws std::invalid_argument.
class ParserHelper {
public:
    // 0 for a missing or empty cell; otherwise the "en-us" form: "." the decimal point, "," a group
    // separator (so "1,5" reads 15), optional sign and exponent, surrounding white space allowed.
    static float ParseFloat(const std::string* f);
    static float ParseFloat(std::string_view f) { std::string s(f); return ParseFloat(&s); }
    // Decimal with an optional sign, surrounding white space allowed; empty is an error.
    static int ParseInt(const std::string* cell);
    // "True" or "False" in any letter case, surrounding white space allowed.
    static bool ParseBool(const std::string* cell);
};

} // namespace Orv::Core
