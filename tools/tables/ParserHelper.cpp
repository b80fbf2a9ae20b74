/*
 * Converts single sheet cells into floats, ints and bools, throwing std::invalid_argument when the
 * text does not fit. Each reader trims the cell and must account for the trimmed text to its end,
 * so "12abc" is an error and not 12. They share no state, but differ on a missing cell: it reads
 * as 0 for a float and throws for the other two.
 */
#include "tools/tables/ParserHelper.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Orv::Core {

namespace {

// The result views the caller's buffer and must not outlive it. The unsigned char casts matter
// because std::isspace is undefined for the negative values that bytes above 0x7F take where char
// is signed.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

} // namespace

float ParserHelper::ParseFloat(const std::string* f)
{
    // Only a null or zero-length cell gives 0; a cell of blanks goes on, trims to nothing and
    // fails for lack of a digit.
    if (f == nullptr || f->empty()) {
        return 0.0F;
    }
    auto text = Trim(*f);
    // Collects the number without its sign and commas, in a form std::from_chars accepts:
    // "-1,234.5" becomes "1234.5" with negative set.
    std::string digits;
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Group separators belong to the integer part only.
    bool sawDigit = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits.push_back(c);
            sawDigit = true;
        } else if (c == ',' && sawDigit) {
            // Group sizes are not checked, so "1,2,3" reads 123; ",5" has no digit before the
            // comma and ends as a format error.
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        digits.push_back('.');
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            digits.push_back(text[i]);
            sawDigit = true;
        }
    }
    // Digits on one side of the point are enough: ".5" and "5." pass, "." and "-" do not.
    if (!sawDigit) {
        throw std::invalid_argument("Input string " + Quote(*f) + " was not in a correct format.");
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        digits.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            digits.push_back(text[i]);
            ++i;
        }
        bool exponentDigit = false;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            digits.push_back(text[i]);
            exponentDigit = true;
        }
        if (!exponentDigit) {
            throw std::invalid_argument("Input string " + Quote(*f) + " was not in a correct format.");
        }
    }
    if (i != text.size()) {
        throw std::invalid_argument("Input string " + Quote(*f) + " was not in a correct format.");
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The range is tested on the double, before narrowing: "1e39" fits a double but not a float.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max()) {
        throw std::invalid_argument("Value " + Quote(*f) + " was either too large or too small for a float.");
    }
    return static_cast<float>(negative ? -value : value);
}

int ParserHelper::ParseInt(const std::string* cell)
{
    if (cell == nullptr) {
        throw std::invalid_argument("Value cannot be null.");
    }
    auto text = Trim(*cell);
    std::string_view digits = text;
    // std::from_chars takes a leading "-" but no "+", so the plus is dropped here. Without the
    // inner check "+-5" would read as -5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            throw std::invalid_argument("Input string " + Quote(*cell) + " was not in a correct format.");
        }
    }
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Format is tested before range. On overflow from_chars still moves end past the digits, so
    // "2147483648" reaches the range error below, while "2147483648x" is a format error.
    if (digits.empty() || error == std::errc::invalid_argument || end != digits.data() + digits.size()) {
        throw std::invalid_argument("Input string " + Quote(*cell) + " was not in a correct format.");
    }
    if (error == std::errc::result_out_of_range) {
        throw std::invalid_argument("Value " + Quote(*cell) + " was either too large or too small for an Int32.");
    }
    return value;
}

bool ParserHelper::ParseBool(const std::string* cell)
{
    if (cell == nullptr) {
        throw std::invalid_argument("Value cannot be null.");
    }
    auto text = Trim(*cell);
    auto equalsIgnoreCase = [text](std::string_view word) {
        if (text.size() != word.size()) {
            return false;
        }
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Only the cell's side is lowered, so word must be passed in lower case.
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
                return false;
            }
        }
        return true;
    };
    if (equalsIgnoreCase("true")) {
        return true;
    }
    if (equalsIgnoreCase("false")) {
        return false;
    }
    throw std::invalid_argument("String " + Quote(*cell) + " was not recognized as a valid Boolean.");
}

} // namespace Orv::Core
