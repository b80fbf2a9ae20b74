/*
 * Splits a format at its one placeholder so that each number can be joined in cheaply, and leaves
 * every other format to fmt.
 */
#include "ui/FloatingTextFormat.h"

#include <fmt/format.h>

#include <exception>

namespace Orv::Ui {

FloatingTextFormat::FloatingTextFormat(const std::string& format)
    : _format(format)
{
    // The first brace decides: "-{0}!" has open 1 and close 3, leaving "-" and "!". A closing
    // brace first, or a specifier such as "{0:>5}", keeps the format on the fmt path.
    const std::size_t open = format.find_first_of("{}");
    if (open == std::string::npos || format[open] != '{') {
        return;
    }
    std::size_t close = 0;
    if (format.compare(open, 2, "{}") == 0) {
        close = open + 1;
    } else if (format.compare(open, 3, "{0}") == 0) {
        close = open + 2;
    } else {
        return;
    }
    if (format.find_first_of("{}", close + 1) != std::string::npos) {
        return;
    }
    _plain = true;
    _before = format.substr(0, open);
    _after = format.substr(close + 1);
}

std::string FloatingTextFormat::Apply(const std::string& number) const
{
    if (!_plain) {
        return Apply(_format, number);
    }
    std::string text;
    text.reserve(_before.size() + number.size() + _after.size());
    text += _before;
    text += number;
    text += _after;
    return text;
}

std::string FloatingTextFormat::Apply(const std::string& format, const std::string& number)
{
    // A malformed format throws in fmt; the number alone is shown then.
    try {
        return fmt::vformat(format, fmt::make_format_args(number));
    } catch (const std::exception&) {
        return number;
    }
}

} // namespace Orv::Ui
