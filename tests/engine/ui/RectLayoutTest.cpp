#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::Ui;

TEST(RectLayoutTest, AnchorsAndPivotPlaceTheRect)
{
    // Parent 1000 x 500 with its pivot at the centre.
    const UiRect parent{-500.0f, -250.0f, 1000.0f, 500.0f};
    const struct {
        RectLayoutInput in;
        glm::vec2 position;
        UiRect rect;
    } cases[] = {
        // Centred, fixed size.
        {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {0, 0}, {-50, -25, 100, 50}},
        // Lower-left anchor, pivot at its own lower-left, moved in.
        {{{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {-490, -230}, {0, 0, 100, 50}},
        // Top-right anchor, pivot at its top-right.
        {{{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}}, {495, 245}, {-100, -50, 100, 50}},
        // Stretched over the parent with 10 px margins.
        {{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {0, 0}, {-490, -240, 980, 480}},
        // Stretched horizontally along the top, 40 high.
        {{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}}, {0, 250}, {-500, -40, 1000, 40}},
    };
    for (const auto& c : cases) {
        const auto r = RectLayout::Compute(parent, c.in);
        EXPECT_EQ(r.LocalPosition, c.position);
        EXPECT_EQ(r.Rect, c.rect);
        EXPECT_EQ(RectLayout::SizeDeltaFor(parent, c.in, r.Rect.Size()), c.in.SizeDelta);
    }
}

TEST(RectLayoutTest, ScalerMatchesWidthHeightOrBlend)
{
    CanvasScaler byHeight;  // reference 1920 x 1080, match the height
    EXPECT_FLOAT_EQ(byHeight.ScaleFactor({1920, 1080}), 1.0f);
    EXPECT_FLOAT_EQ(byHeight.ScaleFactor({960, 540}), 0.5f);
    EXPECT_FLOAT_EQ(byHeight.ScaleFactor({2400, 1080}), 1.0f);  // a wider phone keeps the height
    CanvasScaler byWidth;
    byWidth.MatchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(byWidth.ScaleFactor({3840, 1080}), 2.0f);
    CanvasScaler blend;
    blend.MatchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(blend.ScaleFactor({3840, 540}), 1.0f);
    EXPECT_FLOAT_EQ(blend.ScaleFactor({0, 540}), 1.0f);  // a window not yet sized
}

} // namespace
