#pragma once

#include "core/config/NumberFormatData.h"

#include <string>

namespace Orv::Core {

// The abbreviated numbers of counters and damage texts ("1,5K", "2,14B"): digits are cut, never
// rounded, and the separator is always a comma.
class FormatUtils {
public:
    static std::string FormatNumbers(const NumberFormatData& formatData, int value);
    // Removes every trailing occurrence of the letter; null or empty text is returned unchanged.
    static std::string* TrimEnd(std::string* builder, char letter);
    static bool Contain(const std::string* builder, char letter);
};

} // namespace Orv::Core
