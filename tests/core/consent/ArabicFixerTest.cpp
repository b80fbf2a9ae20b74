/*
 * Checks that Arabic text is turned into presentation forms in visual order, and that the consent
 * texts go through the same shaping. Inputs and expected results are written as code points and
 * converted to UTF-8 just before the call or comparison. A table of cases runs the Fix overload
 * that takes all three switches; single tests cover the shorter overloads, mixed words and broken
 * input. The switches are static and stay as the last call left them.
 */
#include "core/consent/ArabicFixer.h"
#include "core/consent/ArabicFixerTool.h"
#include "core/consent/ArabicTable.h"
#include "core/consent/UserConsentLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using namespace Permisa;

std::string Utf8(const std::u32string& text)
{
    return ArabicFixerTool::ToUtf8(text);
}

// One input with its switches and expected output. The output is in visual order, so the last
// letter typed comes first: two behs give U+FE90 (final form), then U+FE91 (initial form).
struct ShapeCase {
    const char* name;
    std::u32string input;
    bool showTashkeel;
    bool combineTashkeel;
    bool useHinduNumbers;
    std::u32string expected;
};

// The case's name stands for it in test names and failure messages, the same in every build.
void PrintTo(const ShapeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ArabicShapingTest : public ::testing::TestWithParam<ShapeCase> {};

// All three switches are passed each time, so a case does not depend on which test ran before it.
TEST_P(ArabicShapingTest, ShapesIntoVisualOrder)
{
    const auto& c = GetParam();
    EXPECT_EQ(ArabicFixer::Fix(Utf8(c.input), c.showTashkeel, c.combineTashkeel, c.useHinduNumbers), Utf8(c.expected));
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation. Three behs show the joining rule: final U+FE90, medial U+FE92, initial U+FE91, read
// from the end of the input. Lam followed by alef shrinks to one glyph, and Latin words and
// numbers keep their own order inside the reversed line.
INSTANTIATE_TEST_SUITE_P(Cases, ArabicShapingTest,
    ::testing::Values(
        ShapeCase{"Isolated", U"\u0628", false, true, false, U"\uFE8F"},
        ShapeCase{"InitialAndFinal", U"\u0628\u0628", false, true, false, U"\uFE90\uFE91"},
        ShapeCase{"Medial", U"\u0628\u0628\u0628", false, true, false, U"\uFE90\uFE92\uFE91"},
        ShapeCase{"DalDoesNotJoinForward", U"\u062F\u0628", false, true, false, U"\uFE8F\uFEA9"},
        ShapeCase{"TehMarbutaIsFinalOnly", U"\u0628\u0629\u0628", false, true, false, U"\uFE8F\uFE94\uFE91"},
        ShapeCase{"HamzaJoinsNeitherSide", U"\u0628\u0621\u0628", false, true, false, U"\uFE8F\uFE80\uFE8F"},
        ShapeCase{"PersianPeh", U"\u067E\u067E", false, true, false, U"\uFB57\uFB58"},
        ShapeCase{"AlefMaksuraUsesPersianYeh", U"\u0628\u0649", false, true, false, U"\uFBFD\uFE91"},
        ShapeCase{"LamAlefIsolated", U"\u0644\u0627", false, true, false, U"\uFEFB"},
        ShapeCase{"LamAlefFinal", U"\u0628\u0644\u0627", false, true, false, U"\uFEFC\uFE91"},
        ShapeCase{"LamAlefMadda", U"\u0644\u0622\u0628", false, true, false, U"\uFE8F\uFEF5"},
        ShapeCase{"LamAlefHamzaAboveAndBelow", U"\u0644\u0623 \u0644\u0625", false, true, false, U"\uFEF9 \uFEF7"},
        ShapeCase{"SpaceEndsJoining", U"\u0628 \u0628", false, true, false, U"\uFE8F \uFE8F"},
        ShapeCase{"LatinRunKeepsOrder", U"\u0628 abc", false, true, false, U"abc \uFE8F"},
        ShapeCase{"WesternDigits", U"\u0628 12", false, true, false, U"12 \uFE8F"},
        ShapeCase{"HinduDigits", U"\u0628 12", false, true, true, U"\u0661\u0662 \uFE8F"},
        ShapeCase{"DecimalStaysWithNumber", U"1.5 \u0628", false, true, false, U"\uFE8F 1.5"},
        ShapeCase{"TashkeelHidden", U"\u0628\u064E\u0628", false, true, false, U"\uFE90\uFE91"},
        ShapeCase{"TashkeelShown", U"\u0628\u064E\u0628", true, true, false, U"\uFE90\u064E\uFE91"},
        ShapeCase{"ShaddaCombined", U"\u0628\u0651\u064E", true, true, false, U"\uFC60\uFE8F"},
        ShapeCase{"ShaddaKeptApart", U"\u0628\u0651\u064E", true, false, false, U"\u064E\u0651\uFE8F"},
        ShapeCase{"EachLineOnItsOwn", U"\u0628\n\u0628\u0628", false, true, false, U"\uFE8F\n\uFE90\uFE91"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArabicFixerTest, SwitchesArePerProcessAndSetByTheShortOverloads)
{
    ArabicFixer::Fix(Utf8(U"\u0628 1"), true, true, false);
    EXPECT_TRUE(ArabicFixerTool::showTashkeel);
    EXPECT_FALSE(ArabicFixerTool::useHinduNumbers);
    // The one-argument overload replaces the switches set above: the fatha is dropped and the
    // digit 1 becomes U+0661.
    EXPECT_EQ(ArabicFixer::Fix(Utf8(U"\u0628\u064E 1")), Utf8(U"\u0661 \uFE8F"));
    EXPECT_FALSE(ArabicFixerTool::showTashkeel);
    EXPECT_TRUE(ArabicFixerTool::useHinduNumbers);
    EXPECT_EQ(ArabicFixer::Fix(Utf8(U"\u0628 1"), false), Utf8(U"\u0661 \uFE8F"));
}

TEST(ArabicFixerTest, TableConvertsLettersAndPassesOthers)
{
    // The table answers with the isolated form; joined forms are not its result. A character it
    // does not list comes back unchanged.
    EXPECT_EQ(ArabicTable::Convert(0x0644), char32_t{0xFEDD});
    EXPECT_EQ(ArabicTable::Convert(0x06CC), char32_t{0xFBFC});
    EXPECT_EQ(ArabicTable::Convert(U'x'), U'x');
}

TEST(ArabicFixerTest, RtlWordsKeepLatinWordsAndShapeTheArabicRuns)
{
    // The words keep their order and only the Arabic runs are reversed. Each run behaves as if a
    // space followed every word, so "beh, space" turns into "space, beh" and the space ends up in
    // front.
    EXPECT_EQ(ArabicFixer::Fix(Utf8(U"\u0628 abc \u0628\u0628"), true), Utf8(U" \uFE8Fabc  \uFE90\uFE91"));
    // A doubled space leaves an empty word: it stays in the Arabic run instead of faulting.
    EXPECT_EQ(ArabicFixer::Fix(Utf8(U"\u0628  \u0628"), true), Utf8(U" \uFE8F  \uFE8F"));
}

TEST(ArabicFixerTest, MalformedUtf8DoesNotSwallowText)
{
    // 0xD9 opens a two-byte sequence that "a" cannot complete, so it becomes U+FFFD and the "a"
    // survives. The literals are joined at run time because "\xD9a" would be read as one longer
    // hex escape.
    EXPECT_EQ(ArabicFixer::Fix(std::string("\xD9") + "a", false, false), Utf8(U"a\uFFFD"));
}

UserConsentLanguage ArabicRecord()
{
    UserConsentLanguage record;
    record.languageIso = UserConsentLanguage::ArabicIso;
    record.GDPRHeader = Utf8(U" \u0628\u0628 1 ");
    record.GDPRAcceptButton = Utf8(U"\u0628\u064E");
    record.GDPRTermsButton = Utf8(U"\u0628\u0628\u0628\u0628\u0628 \u0628\u0628\u0628\u0628\u0628\u0628\u0628\u0628\u0628\u0628\u0628\u0628");
    record.GDPRPrivacyButton = Utf8(U"\u0628\u0628");
    return record;
}

TEST(ArabicConsentTextsTest, ButtonAndHeaderTextsAreShapedWithHinduDigits)
{
    const auto record = ArabicRecord();
    // Reversal keeps the outer spaces, and the digit moves to the front as U+0661.
    EXPECT_EQ(record.Header(false), Utf8(U" \u0661 \uFE90\uFE91 "));
    EXPECT_EQ(record.Accept(false), Utf8(U"\uFE8F"));
    EXPECT_EQ(record.Privacy(false), Utf8(U"\uFE90\uFE91"));
    // The button text is 5 letters, a space and 12 letters. One newline and no space in the result
    // mean that the break took the place of the space.
    const std::string terms = record.Terms(false);
    EXPECT_EQ(std::count(terms.begin(), terms.end(), '\n'), 1);
    EXPECT_EQ(terms.find(' '), std::string::npos);
}

// Counts newline characters, so text without a break gives 0, not 1.
std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ArabicConsentTextsTest, LongCompanyNameGetsASecondBreak)
{
    auto record = ArabicRecord();
    record.GDPRDescription = Utf8(U"\u0645\u0631\u062D\u0628\u0627 <companyname> \u0634\u0643\u0631\u0627");
    // The names have 12, 11 and 0 characters, which places the limit for the extra break between
    // 11 and 12.
    EXPECT_EQ(Lines(record.Description("Quorin Games", false)), 3u);
    EXPECT_EQ(Lines(record.Description("Quorin Game", false)), 2u);
    EXPECT_EQ(Lines(record.Description("", false)), 1u);
}

TEST(ArabicConsentTextsTest, DescriptionBreaksBeforeTahAndStacksLinesBottomUp)
{
    auto record = ArabicRecord();
    record.GDPRDescription = Utf8(U"\u0628 \u0637");
    // The text above has no tah and gives one newline with an empty name; this one has a tah and
    // gives two. Both stand at the end, after the tah and then the beh.
    EXPECT_EQ(record.Description("", false), Utf8(U" \uFEC1 \uFE8F\n\n"));
}

} // namespace
