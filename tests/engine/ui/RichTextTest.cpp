/*
 * Covers the parsing of rich text tags into styled runs, and the rule that markup which can't be
 * understood stays visible as typed. Parse is checked for run boundaries and styles, StripTags for
 * the text that remains.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace {

namespace RichText = Engine::Ui::RichText;

TEST(RichTextTest, TagsSplitRunsAndNest)
{
    const auto runs = RichText::Parse("Deal <color=#FF0000>10 <b>fire</b></color> <size=40>damage</size>");
    // A new run starts wherever the style changes, so the lone space between the two tagged parts
    // is a run of its own, without colour.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].Text, "Deal ");
    EXPECT_FALSE(runs[0].Color.has_value());
    EXPECT_EQ(runs[1].Text, "10 ");
    EXPECT_EQ(*runs[1].Color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(runs[1].Bold);
    EXPECT_EQ(runs[2].Text, "fire");
    EXPECT_TRUE(runs[2].Bold);
    // The inner bold run inherits the colour of the tag around it.
    EXPECT_TRUE(runs[2].Color.has_value());
    EXPECT_EQ(runs[3].Text, " ");
    EXPECT_FALSE(runs[3].Color.has_value());
    EXPECT_EQ(runs[4].Text, "damage");
    EXPECT_FLOAT_EQ(*runs[4].Size, 40.0f);
}

TEST(RichTextTest, MalformedMarkupIsShownAsWritten)
{
    const struct {
        const char* in;
        const char* visible;
    } cases[] = {
        {"a < b > c", "a < b > c"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<color=#12>bad colour</color>", "<color=#12>bad colour</color>"},
        {"<size=big>x</size>", "<size=big>x</size>"},
        {"stray </b> close", "stray </b> close"},
        {"<b>never closed", "never closed"},
        {"<b", "<b"},
        {"<<b>x</b>", "<x"},
        {"<color=red>x</color>", "x"},
        {"<color=\"#00ff0080\">x</color>", "x"},
        {"", ""},
    };
    // A rejected opening tag leaves its closing tag visible too, whereas a valid tag left unclosed
    // is still removed. In "<<b>x</b>" just the first bracket is literal.
    for (const auto& c : cases) {
        EXPECT_EQ(RichText::StripTags(c.in), c.visible) << c.in;
    }
    const auto runs = RichText::Parse("<color=#00ff0080>x</color>");
    ASSERT_EQ(runs.size(), 1u);
    // The last two hex digits are alpha: 80 is 128, giving about 0.502.
    EXPECT_NEAR(runs[0].Color->w, 128.0f / 255.0f, 1e-6f);
}

} // namespace
