/*
 * Checks the string tables, language switching, placeholder formatting and right-to-left handling
 * of Localization. Most tests share a fixture whose three small in-memory tables differ on
 * purpose, so that a lookup shows which language answered. Two tests build their own instance
 * instead, to load from a directory that exists and from one that doesn't. Where a warning
 * matters, a LogCapture is created before the calls it has to observe.
 */
#include "engine/ui/Localization.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

using Engine::Core::LogCapture;
using Engine::Core::LogLevel;
using Engine::Ui::LanguageInfo;
using Engine::Ui::Localization;

class LocalizationTest : public ::testing::Test {
protected:
    Localization loc;

    void SetUp() override
    {
        // English goes in first and is the current language until a test switches. Its OnlyEnglish
        // term is absent from the other two tables, which makes the fallback visible.
        loc.AddLanguage({"English", "en-US"}, {{"Greeting", "Hello"}, {"Level", "Level {0} of {1}"}, {"OnlyEnglish", "Fallback"}});
        loc.AddLanguage({"Deutsch", "de-DE"}, {{"Greeting", "Hallo"}, {"Level", "Stufe {0} von {1}"}});
        // The third field marks the language as right to left. Plain "abc" keeps a reversal easy
        // to read.
        loc.AddLanguage({"Ivrit", "he-IL", true}, {{"Greeting", "abc"}});
    }
};

TEST_F(LocalizationTest, ShippedEnglishTableLoads)
{
    Localization shipped;
    shipped.LoadFromDirectory(ORV_ASSETS_DIR "/Localization");
    EXPECT_EQ(shipped.CurrentLanguageCode(), "en-US");
    EXPECT_EQ(shipped.CurrentLanguage(), "English");
    EXPECT_EQ(shipped.Translate("Common/Level", {"3"}), "Level 3");
}

TEST_F(LocalizationTest, MissingContentThrowsWithPrefix)
{
    Localization broken;
    // Only a std::runtime_error is caught, and its text must carry the prefix; returning normally
    // reaches FAIL.
    try {
        broken.LoadFromDirectory(ORV_SOURCE_DIR "/no/such/folder");
        FAIL() << "expected a throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("[Localization]"), std::string::npos);
    }
}

TEST_F(LocalizationTest, SwitchingLanguageChangesTranslationsAndNotifies)
{
    EXPECT_EQ(loc.EnabledLanguageNames(), (std::vector<std::string>{"English", "Deutsch", "Ivrit"}));
    EXPECT_EQ(loc.EnabledLanguageCodes(), (std::vector<std::string>{"en-US", "de-DE", "he-IL"}));
    int notified = 0;
    const auto id = loc.AddLanguageChangedListener([&] { ++notified; });

    EXPECT_EQ(loc.Translate("Greeting"), "Hello");
    EXPECT_TRUE(loc.SetCurrentLanguage("Deutsch", "de-DE"));
    EXPECT_EQ(loc.Translate("Greeting"), "Hallo");
    EXPECT_EQ(loc.Translate("Level", {"2", "5"}), "Stufe 2 von 5");
    EXPECT_EQ(loc.Translate("OnlyEnglish"), "Fallback");  // the default language fills gaps
    EXPECT_EQ(notified, 1);
    // Selecting the current language again still counts as success, so the result is true while
    // the counter stays at 1.
    EXPECT_TRUE(loc.SetCurrentLanguage("Deutsch", "de-DE"));  // same language: no news
    EXPECT_EQ(notified, 1);

    LogCapture log;
    // An unknown code is refused with a warning that names it, and German stays current.
    EXPECT_FALSE(loc.SetCurrentLanguageByCode("xx-XX"));
    EXPECT_EQ(loc.CurrentLanguageCode(), "de-DE");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "xx-XX"));

    // Removed before the next switch, so the counter must still read 1 although the language does
    // change.
    loc.RemoveLanguageChangedListener(id);
    loc.SetCurrentLanguageByCode("en-us");  // codes match without case
    EXPECT_EQ(loc.CurrentLanguageCode(), "en-US");
    EXPECT_EQ(notified, 1);
}

TEST_F(LocalizationTest, MissingTermReturnsTheTermAndLogsOnce)
{
    LogCapture log;
    EXPECT_FALSE(loc.TryTranslate("Nope").has_value());
    EXPECT_EQ(loc.Translate("Nope"), "Nope");
    EXPECT_EQ(loc.Translate("Nope"), "Nope");
    // One warning covers all three lookups of the same term.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(LocalizationTest, CompositeFormatIsTolerant)
{
    LogCapture log;
    const struct {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"{0} and {1}", {"a", "b"}, "a and b"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{0}} is {0}", {"x"}, "{0} is x"},
        {"{0:N0} gold", {"12"}, "12 gold"},
        {"no items", {"x"}, "no items"},
        {"{2} missing", {"x"}, "{2} missing"},
        {"open { brace", {}, "open { brace"},
        {"{x} not an item", {"a"}, "{x} not an item"},
        {"tail {", {}, "tail {"},
        {"close } alone", {}, "close } alone"},
    };
    // Doubled braces give literal ones, and the N0 after the colon leaves "12" as it is. With one
    // argument, {2} is out of range: it stays in the text and causes the warning checked below.
    for (const auto& c : cases) {
        EXPECT_EQ(Localization::Format(c.format, c.args), c.expected) << c.format;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no argument 2"));
}

TEST_F(LocalizationTest, RightToLeftFixerRunsOnlyForRightToLeftLanguages)
{
    loc.SetRightToLeftFixer(&Localization::ReverseCodePoints);
    EXPECT_EQ(loc.Translate("Greeting"), "Hello");
    loc.SetCurrentLanguageByCode("he-IL");
    EXPECT_TRUE(loc.CurrentIsRightToLeft());
    EXPECT_EQ(loc.Translate("Greeting"), "cba");
    // Passing false skips the fixer and gives the stored text.
    EXPECT_EQ(loc.Translate("Greeting", false), "abc");
    // The two bytes C3 A9 form one code point and must keep their order. The expected literal is
    // split because a hex escape would otherwise swallow the following "a" as another digit.
    EXPECT_EQ(Localization::ReverseCodePoints("a\xC3\xA9z"), "z\xC3\xA9" "a");  // code points stay whole
}

} // namespace
