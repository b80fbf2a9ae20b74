/*
 * Shortens an int to a few digits and a suffix by working on its decimal text. FormatNumbers picks
 * a suffix row by counting groups of digits, joins the kept digits with a comma, then uses TrimEnd
 * and Contain to tidy the result. The sign is set aside at the start and put back just before the
 * suffix.
 */
#include "core/utils/FormatUtils.h"

#include <algorithm>
#include <cstdint>

namespace Orv::Core {

namespace {

int DecimalDigits(std::uint64_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

std::string FormatUtils::FormatNumbers(const NumberFormatData& formatData, int value)
{
    // In 64 bits the smallest int has a magnitude too, so it is abbreviated like its neighbours.
    const std::int64_t wide = value;
    const std::uint64_t magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    if (formatData.SuffixesFormat.empty() || static_cast<std::int64_t>(magnitude) < formatData.FormatFrom) {
        return std::to_string(value);
    }
    // With groups of three, 1500 has 4 digits, so (4 - 1) / 3 picks row 1 and cuts 3 digits. A
    // number beyond the last row stays on that row and shows more leading digits.
    const int groups = std::min((DecimalDigits(magnitude) - 1) / NumberFormatData::NumbersInDigit,
                                static_cast<int>(formatData.SuffixesFormat.size()) - 1);
    const SuffixFormat& row = formatData.SuffixesFormat[static_cast<std::size_t>(groups)];
    const std::size_t cut = static_cast<std::size_t>(groups * NumberFormatData::NumbersInDigit);
    const int keep = std::max(row.AfterSeparatorCount, 0);

    const std::string digits = std::to_string(magnitude);
    std::string text = digits.substr(0, digits.size() - cut);
    text += ',';
    text += digits.substr(digits.size() - cut, std::min(cut, static_cast<std::size_t>(keep)));
    // Zeros go before the comma, which shields the whole part: "10," ends as "10" and not as "1".
    TrimEnd(&text, '0');
    TrimEnd(&text, ',');
    if (Contain(&text, ',') && static_cast<int>(text.size()) - keep > formatData.MaxLength) {
        // The cut to three keeps a separator it ends on ("79,K"): the displays are laid out for it.
        text.resize(std::min(text.size(), static_cast<std::size_t>(NumberFormatData::NumbersInDigit)));
    }
    if (value < 0) {
        // Added after the length test, so the minus does not count towards MaxLength.
        text.insert(text.begin(), '-');
    }
    text += row.Suffix;
    return text;
}

std::string* FormatUtils::TrimEnd(std::string* builder, char letter)
{
    if (builder == nullptr) {
        return builder;
    }
    const auto last = builder->find_last_not_of(letter);
    builder->erase(last == std::string::npos ? 0 : last + 1);
    return builder;
}

bool FormatUtils::Contain(const std::string* builder, char letter)
{
    return builder != nullptr && builder->find(letter) != std::string::npos;
}

} // namespace Orv::Core
