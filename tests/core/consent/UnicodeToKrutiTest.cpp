/*
 * Feeds Hindi Unicode strings to the converter and compares the results with the character codes
 * that a Kruti font draws as the same text. The parameterized suite calls the static Convert once
 * for each table entry. The last test takes the route through the component, which rewrites the
 * Text on its own object.
 */
#include "core/consent/UnicodeToKruti.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Permisa::UnicodeToKruti;

struct KrutiCase {
    const char* name;
    const char* unicode;
    const char* kruti;
};

// The case's name stands for it in test names, the same in every build (not the bytes of its pointers).
void PrintTo(const KrutiCase& c, std::ostream* out)
{
    *out << c.name;
}

class KrutiConvertTest : public ::testing::TestWithParam<KrutiCase> {};

TEST_P(KrutiConvertTest, ConvertsToFontGlyphs)
{
    EXPECT_EQ(UnicodeToKruti::Convert(GetParam().unicode), GetParam().kruti);
}

// Unicode stores a short i after its consonant, but the output has it first: in किताब the क and
// its ि become f, then d. A reph moves the other way: the र् before the म of धर्म comes out as Z
// after the e.
INSTANTIATE_TEST_SUITE_P(Cases, KrutiConvertTest,
    ::testing::Values(
        KrutiCase{"PlainWord", "भारत", "Hkkjr"},
        KrutiCase{"ShortIBeforeConsonant", "किताब", "fdrkc"},
        KrutiCase{"ShortIBeforeConjunct", "हिन्दी", "fgUnh"},
        KrutiCase{"ShortIBeforeNuktaConsonant", "ज़िला", "ft+yk"},
        KrutiCase{"RephAfterSyllable", "धर्म", "/keZ"},
        KrutiCase{"RephAfterVowelSign", "कार्यों", "dk;ksaZ"},
        KrutiCase{"RephWithShortI", "कीर्ति", "dhfrZ"},
        KrutiCase{"PrecomposedNuktaSplit", "\u095B", "t+"},
        KrutiCase{"Conjunct", "क्षत्रिय", "{kf=k;"},
        KrutiCase{"Punctuation", "(हाँ)।", "¼gk¡½A"},
        KrutiCase{"StraightQuotes", "'a' \"b\"", "^a* ßbÞ"},
        KrutiCase{"TrailingReph", "र्", "j~"},
        KrutiCase{"LeadingShortI", "ि", "f"},
        KrutiCase{"Digits", "१२", "ƒ„"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "core/consent/HindiGlyph.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace {

TEST(KrutiGlyphComponentTest, ConvertsItsTextElement)
{
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    auto& object = Engine::Scene::GameObject::Create("Hindi");
    auto& text = object.AddComponent<Engine::Ui::Text>();
    text.SetText("भारत");
    // The text has to be set before this call, because the converted string replaces it in place.
    object.AddComponent<Permisa::HindiGlyph>().ConvertText();
    EXPECT_EQ(text.GetText(), "Hkkjr");
}

} // namespace
