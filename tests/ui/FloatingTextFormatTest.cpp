// A damage text's format, taken apart once per style, gives what formatting it with the number gives.
#include "ui/FloatingTextFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orv::Ui::FloatingTextFormat;

TEST(FloatingTextFormatTest, TextIsWhatFormattingTheNumberGives)
{
    struct Case {
        std::string Format;
        std::string Expected;
    };
    const Case cases[] = {
        {"- {0}", "- 1,5K"},
        {"{}", "1,5K"},
        {"+{0} crit!", "+1,5K crit!"},
        {"", ""},
        {"no number", "no number"},
        {"{{0}}", "{0}"},      // escaped braces are text
        {"{0}{0}", "1,5K1,5K"}, // the number twice
        {"{0:>6}", "  1,5K"},  // a placeholder with a width
        {"{1}", "1,5K"},       // no such argument: the bare number
        {"}{0}", "1,5K"},      // a stray brace before the placeholder
        {"{0}}", "1,5K"},      // and after it
        {"{0", "1,5K"},        // an unclosed placeholder
    };
    for (const Case& each : cases) {
        EXPECT_EQ(FloatingTextFormat(each.Format).Apply("1,5K"), each.Expected) << '"' << each.Format << '"';
        EXPECT_EQ(FloatingTextFormat::Apply(each.Format, "1,5K"), each.Expected) << '"' << each.Format << '"';
    }
}

} // namespace
