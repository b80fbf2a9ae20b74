/*
 * Checks how whole numbers become short display text and how two string helpers behave. One test
 * runs a table through the default format, another changes one setting at a time, and the last
 * covers trimming and searching. The tables fix the exact output: a comma as separator, digits
 * dropped rather than rounded, and the sign kept in front.
 */
#include "core/utils/FormatUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace Orv::Core;

TEST(FormatUtilsTest, DefaultFormatTable)
{
    const NumberFormatData format;
    // 1999 gives "1,9K" and not "2K", because the extra digits are cut off. 1050 gives "1K": one
    // decimal is kept for thousands, and the resulting "1,0" loses its zero and its comma.
    // Millions keep two decimals, as in "12,34M".
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1K"},
        {1050, "1K"},
        {1500, "1,5K"},
        {1999, "1,9K"},
        {12345, "12,3K"},
        {123456, "123K"},
        {1234567, "1,23M"},
        {12345678, "12,34M"},
        {123456789, "123M"},
        {1000000000, "1B"},
        {2147483647, "2,14B"},
        {-1500, "-1,5K"},
        {-2147483647, "-2,14B"},
        // The smallest int has no positive counterpart in 32 bits; in 64 bits it is abbreviated too.
        {INT_MIN, "-2,14B"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatUtils::FormatNumbers(format, value), text) << value;
    }
}

TEST(FormatUtilsTest, CustomFormats)
{
    NumberFormatData from100;
    from100.FormatFrom = 100;
    EXPECT_EQ(FormatUtils::FormatNumbers(from100, 500), "500") << "row 0, empty suffix";
    EXPECT_EQ(FormatUtils::FormatNumbers(from100, 99), "99");

    NumberFormatData shortRows;
    // Two rows, both without decimals: 1234567 would need a third row for millions, so it stays in
    // thousands.
    shortRows.SuffixesFormat = {{"", 0}, {"K", 0}};
    EXPECT_EQ(FormatUtils::FormatNumbers(shortRows, 1234567), "1234K") << "capped at the last row";

    // Too long for the maximum, the text is cut to its first three characters, a separator it ends on
    // included.
    NumberFormatData tight;
    tight.MaxLength = 2;
    EXPECT_EQ(FormatUtils::FormatNumbers(tight, 79123), "79,K");
    EXPECT_EQ(FormatUtils::FormatNumbers(tight, 7912), "7,9K") << "short enough: not cut";
    tight.MaxLength = 1;
    EXPECT_EQ(FormatUtils::FormatNumbers(tight, 12345), "12,K");
    EXPECT_EQ(FormatUtils::FormatNumbers(tight, 123456789), "123M") << "no separator left: not cut";

    EXPECT_EQ(FormatUtils::FormatNumbers(NumberFormatData{1000, 3, {}}, 5000), "5000") << "no rows: plain digits";
}

TEST(FormatUtilsTest, TrimEndAndContain)
{
    std::string text = "1,500";
    EXPECT_EQ(*FormatUtils::TrimEnd(&text, '0'), "1,5");
    std::string zeros = "000";
    EXPECT_EQ(*FormatUtils::TrimEnd(&zeros, '0'), "");
    EXPECT_EQ(FormatUtils::TrimEnd(nullptr, '0'), nullptr);
    // Trimming works in place, so text is now "1,5" and zeros is empty, which is why the search
    // for '0' below fails.
    EXPECT_TRUE(FormatUtils::Contain(&text, ','));
    EXPECT_FALSE(FormatUtils::Contain(&zeros, '0'));
    EXPECT_FALSE(FormatUtils::Contain(nullptr, ','));
}

} // namespace
