#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/RecordFields.h"

#include <string>
#include <vector>

namespace Orv::Core {

// One suffix row, indexed by the number of three-digit groups removed.
struct SuffixFormat {
    std::string Suffix;
    int AfterSeparatorCount = 0;

    ORV_FIELDS(Suffix, AfterSeparatorCount)
};

// How counters and damage numbers are abbreviated (1.5K, 2.25M). The formatting itself lives with the UI.
struct NumberFormatData {
    static constexpr int NumbersInDigit = 3;

    int FormatFrom = 1000;
    int MaxLength = 3;
    std::vector<SuffixFormat> SuffixesFormat{{"", 0}, {"K", 1}, {"M", 2}, {"B", 2}, {"T", 2}};

    ORV_FIELDS(FormatFrom, MaxLength, SuffixesFormat)
};

} // namespace Orv::Core
