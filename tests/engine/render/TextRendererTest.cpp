#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Engine::Render;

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
    ASSERT_TRUE(text.HasDevanagari()) << "scripts/bootstrap installs fonts-lohit-deva";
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
