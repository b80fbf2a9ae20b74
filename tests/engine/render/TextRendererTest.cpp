#include "engine/render/TextRenderer.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using namespace Engine::Render;

// The script faces come from their own packages. A machine without them skips these checks; where the
// bootstrap has installed them (make test sets ORV_REQUIRE_FONTS) a missing face fails.
#define REQUIRE_FACE(found, package)                                                                     \
    if (!(found)) {                                                                                      \
        if (std::getenv("ORV_REQUIRE_FONTS") != nullptr) {                                               \
            FAIL() << "font package " << (package) << " is not installed (scripts/bootstrap installs it)"; \
        }                                                                                                \
        GTEST_SKIP() << "font package " << (package) << " is not installed";                             \
    }

constexpr const char* ThaiText = "\u0E04\u0E27\u0E32\u0E21\u0E40\u0E1B\u0E47\u0E19\u0E2A\u0E48\u0E27\u0E19"
                                 "\u0E15\u0E31\u0E27 \u0E22\u0E2D\u0E21\u0E23\u0E31\u0E1A";  // privacy, accept
constexpr const char* HindiText = "\u0906\u092A\u0915\u0940 \u0917\u094B\u092A\u0928\u0940\u092F\u0924\u093E";

TEST(TextRendererTest, MissingFontsFailWithWhereItLooked)
{
    try {
        TextRenderer text({"/nonexistent/fonts", "/also/missing"});
        FAIL() << "started without fonts";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("DejaVuSans.ttf"), std::string::npos) << message;
        EXPECT_NE(message.find("/nonexistent/fonts, /also/missing"), std::string::npos) << message;
        EXPECT_NE(message.find("fonts-dejavu-core"), std::string::npos) << message;
    }
}

TEST(TextRendererTest, StringsRenderOnceAndAreCachedByStyle)
{
    TextRenderer text;
    const auto& first = text.Render("Wave 3", 24, false);
    ASSERT_TRUE(first.Picture);
    EXPECT_GT(first.Size.x, 30);
    EXPECT_GT(first.Size.y, 10);
    const Texture* picture = first.Picture.get();
    EXPECT_EQ(text.Render("Wave 3", 24, false).Picture.get(), picture);
    EXPECT_EQ(text.CachedStrings(), 1u);

    // Other size, weight or wrap: another entry; bold and larger are wider.
    EXPECT_GT(text.Render("Wave 3", 48, false).Size.x, first.Size.x);
    EXPECT_GT(text.Render("Wave 3", 24, true).Size.x, first.Size.x);
    EXPECT_EQ(text.CachedStrings(), 3u);

    // White glyphs on a clear background: the UI colours them.
    const Image& pixels = picture->Pixels();
    int opaque = 0;
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            const auto p = pixels.At(x, y);
            opaque += p.w > 200 ? 1 : 0;
            EXPECT_EQ(p.x, 255);
        }
    }
    EXPECT_GT(opaque, 20);

    EXPECT_FALSE(text.Render("", 24, false).Picture);
    EXPECT_EQ(text.Measure("", 24, false), glm::ivec2(0));
    EXPECT_EQ(text.Measure("Wave 3", 24, false), first.Size);
    // Two lines are taller than one.
    EXPECT_GT(text.Measure("Wave\n3", 24, false).y, first.Size.y);
}

TEST(TextRendererTest, DevanagariIsDrawnWithItsOwnFontAndShaped)
{
    EXPECT_TRUE(TextRenderer::HasDevanagariText("Hindi: \u0928\u092E\u0938\u094D\u0924\u0947"));
    EXPECT_FALSE(TextRenderer::HasDevanagariText("Privacy \u00E9\u00FC \u0645\u0631\u062D\u0628\u0627"));
    TextRenderer text;
    REQUIRE_FACE(text.HasDevanagari(), "fonts-lohit-deva");
    // Shaped, ka + virama + ssa is one conjunct glyph: narrower than the two letters side by side, as an
    // unshaped run (or a font without the script) would draw them.
    const int ka = text.Measure("\u0915", 40, false).x;
    const int ssa = text.Measure("\u0937", 40, false).x;
    const int kssa = text.Measure("\u0915\u094D\u0937", 40, false).x;
    EXPECT_GT(ka, 0);
    EXPECT_LT(kssa, ka + ssa);
    // The short i sign is placed before its consonant, not after it: the pair is no wider than both.
    const int ki = text.Measure("\u0915\u093F", 40, false).x;
    EXPECT_GT(ki, ka);
    EXPECT_TRUE(text.Render("\u0928\u092E\u0938\u094D\u0924\u0947", 40, true).Picture);
}

TEST(TextRendererTest, FontAssetsChooseTheFaceAndTheScriptFacesHaveEveryGlyph)
{
    TextRenderer text;
    REQUIRE_FACE(text.HasThai(), "fonts-tlwg-loma-ttf");
    REQUIRE_FACE(text.HasDevanagari(), "fonts-lohit-deva");
    for (const char* font : {"Fonts/Thai", "Fonts/Devanagari", "Fonts/Default"}) {
        EXPECT_TRUE(text.HasFace(font)) << font;
    }
    // The default face has no Thai (nor Devanagari) letter; the Thai face has every one, and so has the
    // default face once a string of that script switches to its own face.
    EXPECT_EQ(text.MissingGlyphs(ThaiText, "", false), 21u);
    EXPECT_EQ(text.MissingGlyphs(ThaiText, "Fonts/Thai", false), 0u);
    EXPECT_EQ(text.MissingGlyphs(ThaiText), 0u);
    EXPECT_EQ(text.MissingGlyphs(HindiText, "", false), 12u);
    EXPECT_EQ(text.MissingGlyphs(HindiText, "Fonts/Devanagari", false), 0u);
    EXPECT_EQ(text.MissingGlyphs(HindiText, "Fonts/Thai"), 0u) << "the Thai face lacks Devanagari: switched";

    // A text's font decides the face of its Latin letters too, and is part of the cached entry.
    EXPECT_NE(text.Measure("Privacy Policy", 40, false, 0, "Fonts/Thai"), text.Measure("Privacy Policy", 40, false));
    EXPECT_EQ(text.Measure("Privacy Policy", 40, false, 0, "Fonts/Default"), text.Measure("Privacy Policy", 40, false));
    const auto& thai = text.Render(ThaiText, 40, false, TextAlign::Left, 0, "Fonts/Thai");
    ASSERT_TRUE(thai.Picture);
    EXPECT_EQ(thai.Size, text.Measure(ThaiText, 40, false, 0, "Fonts/Thai"));
    // A Thai word that fits its line is drawn whole, and one wider than its line measures as wide as it is
    // (wrapping would cut it, and SDL_ttf loses a letter doing so), so a best fit shrinks it instead.
    constexpr const char* terms = "\u0E02\u0E49\u0E2D\u0E01\u0E33\u0E2B\u0E19\u0E14\u0E01\u0E32\u0E23\u0E43\u0E0A"
                                  "\u0E49\u0E07\u0E32\u0E19";  // terms of use, one word
    const glm::ivec2 line = text.Measure(terms, 43, false, 0, "Fonts/Thai");
    const glm::ivec2 whole = text.Render(terms, 43, false, TextAlign::Centre, line.x + 2, "Fonts/Thai").Size;
    EXPECT_EQ(whole.y, line.y);
    EXPECT_GE(whole.x, line.x);
    EXPECT_GE(text.Measure(terms, 43, false, line.x - 8, "Fonts/Thai").x, line.x);
    const std::size_t cached = text.CachedStrings();
    EXPECT_NE(text.Render("Accept", 40, true, TextAlign::Left, 0, "Fonts/Thai").Size, text.Render("Accept", 40, true).Size);
    EXPECT_EQ(text.CachedStrings(), cached + 2);
}

TEST(TextRendererTest, TheShippedFontAssetsAreWellFormed)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ORV_ASSETS_DIR) / "Fonts")) {
        std::ifstream in(entry.path());
        const std::string document((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NO_THROW((void)FontFace::FromJson(document, entry.path().string())) << entry.path();
        ++count;
    }
    EXPECT_GE(count, 3u);
}

TEST(TextRendererTest, AFontAssetThatCannotBeUsedIsWarnedAboutOnceAndDrawsWithTheDefaultFace)
{
    const std::map<std::string, std::string, std::less<>> documents = {
        {"Fonts/Malformed", "{"},
        {"Fonts/NotInstalled", R"({"Regular": "NoSuchFace.ttf", "Package": "fonts-nothing"})"},
        {"Fonts/Folder", R"({"Regular": "../../../etc/passwd"})"},
        {"Fonts/Unknown", R"({"Regular": "DejaVuSans.ttf", "Size": 12})"},
        {"Fonts/BadScript", R"({"Regular": "DejaVuSans.ttf", "Script": "Thai script"})"}};
    TextRenderer text(TextRenderer::DefaultFontDirectories(), [&](std::string_view address) -> std::optional<std::string> {
        const auto it = documents.find(address);
        return it == documents.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    const glm::ivec2 plain = text.Measure("Go on", 30, false);
    const struct {
        const char* Font;
        const char* Why;
    } cases[] = {{"Fonts/Missing", "no such font asset"},     {"Fonts/Malformed", "malformed JSON"},
                 {"Fonts/NotInstalled", "fonts-nothing"},     {"Fonts/Folder", "not a plain font file name"},
                 {"Fonts/Unknown", "/Size: unknown member"}, {"Fonts/BadScript", "not a four-letter script code"}};
    for (const auto& c : cases) {
        Engine::Core::LogCapture log;
        EXPECT_EQ(text.Measure("Go on", 30, false, 0, c.Font), plain) << c.Font;
        EXPECT_TRUE(text.Render("Go on", 30, false, TextAlign::Left, 0, c.Font).Picture) << c.Font;
        EXPECT_FALSE(text.HasFace(c.Font)) << c.Font;
        EXPECT_EQ(log.Count(Engine::Core::LogLevel::Warning), 1u) << c.Font;
        EXPECT_TRUE(log.Contains(c.Font)) << c.Font;
        EXPECT_TRUE(log.Contains(c.Why)) << c.Font;
    }
}

TEST(TextRendererTest, UnusedStringsAreDropped)
{
    TextRenderer text;
    text.Render("kept", 20, false);
    text.Render("dropped", 20, false);
    for (std::int64_t frame = 0; frame < TextRenderer::EvictAfterFrames + 120; ++frame) {
        text.Render("kept", 20, false);
        text.EndFrame();
    }
    EXPECT_EQ(text.CachedStrings(), 1u);
}

} // namespace
