/*
 * Tests the step that turns the UI's draw list into the renderer's list of quads, texts and clips.
 * Each test builds a small scene, calls Rebuild so the draw list reflects it, then passes that
 * list to WriteRenderUi and inspects the output. Screen items end up in window pixels counted down
 * from the top, while world-space texts keep a position in the scene.
 */
#include "UiTestScene.h"

#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderBridge.h"

#include <string>
#include <vector>

namespace {

using namespace UiTest;
using namespace Engine::UI;

class UiRenderBridgeTest : public UiFixture {};

TEST_F(UiRenderBridgeTest, ScreenItemsBecomeWindowQuadsAndTextsInDrawOrder)
{
    auto& canvas = Canvas("Main");
    auto& bar = Rect("Bar", canvas, {400, 40}, {0, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0});  // bottom centre
    auto& fill = bar.AddComponent<Image>();
    fill.Sprite = {"Sprites/UI/Bar"};
    fill.Type = ImageType::Filled;
    fill.Fill = FillMethod::Vertical;
    fill.SetFillAmount(0.5f);
    // The higher sort order puts this canvas above the bar.
    auto& overlay = Canvas("Overlay", 3);
    auto& viewport = Rect("View", overlay, {200, 100});
    viewport.AddComponent<RectMask>();
    auto& label = Rect("Label", viewport, {200, 50});
    auto& text = label.AddComponent<Text>();
    text.SetText("<color=red>Go</color>");
    text.Alignment = TextAlignment::MiddleCenter;
    text.FontSize = 30;
    label.AddComponent<Outline>().Distance = {2, -2};

    ui.Rebuild();
    std::vector<std::string> asked;
    UiRenderSources sources;
    // Records each requested address and supplies no texture. The quad is expected all the same,
    // and the sprite is asked for exactly once.
    sources.Sprite = [&](std::string_view address) -> const Engine::Render::Texture* {
        asked.emplace_back(address);
        return nullptr;
    };
    Engine::Render::UiDrawList out;
    WriteRenderUi(ui.DrawList(), ui.ScreenSize(), sources, out);

    EXPECT_EQ(asked, (std::vector<std::string>{"Sprites/UI/Bar"}));
    ASSERT_EQ(out.QuadCount(), 1u);
    const auto& quad = out.Quad(0);
    // Centred on a 1920 wide screen: (1920 - 400) / 2 = 760.
    EXPECT_FLOAT_EQ(quad.Rect.X, 760);
    EXPECT_FLOAT_EQ(quad.Rect.Y, 1080 - 40);  // the bottom edge, counted from the top
    EXPECT_FLOAT_EQ(quad.FillAmount, 0.5f);
    EXPECT_EQ(quad.Fill, Engine::Render::UiFill::Vertical);
    ASSERT_EQ(out.TextCount(), 2u);  // the outline copy, then the text
    // The colour tag is gone from the text handed to the renderer.
    EXPECT_EQ(out.Text(1).Text, "Go");
    EXPECT_EQ(out.Text(1).Align, Engine::Render::TextAlign::Centre);
    EXPECT_EQ(out.Text(1).VerticalAlign, Engine::Render::TextVerticalAlign::Middle);
    EXPECT_EQ(out.Text(1).FontSize, 30);
    EXPECT_FLOAT_EQ(out.Text(0).Rect.X - out.Text(1).Rect.X, 2.0f);
    // The outline distance of -2 points down in UI space, where y grows upwards; in window space
    // that becomes +2.
    EXPECT_FLOAT_EQ(out.Text(0).Rect.Y - out.Text(1).Rect.Y, 2.0f);
    // The texts are masked by the viewport and sorted above the bar.
    const auto& order = out.DrawOrder();
    ASSERT_EQ(order.size(), 3u);
    // Draw order holds indices into Items, so entries are looked up through it instead of being
    // read in sequence.
    EXPECT_EQ(out.Items()[order[0]].Type, Engine::Render::UiDrawList::Kind::Quad);
    EXPECT_GE(out.Items()[order[2]].Clip, 0);
    const auto& clip = out.Clip(out.Items()[order[2]].Clip);
    // The 200 x 100 viewport is centred: (1920 - 200) / 2 = 860 and (1080 - 100) / 2 = 490.
    EXPECT_FLOAT_EQ(clip.X, 860);
    EXPECT_FLOAT_EQ(clip.Y, 490);
}

TEST_F(UiRenderBridgeTest, WorldSpaceTextsFloatAtTheirPlace)
{
    auto& map = Canvas("Map");
    auto& canvas = *map.GetComponent<Engine::UI::Canvas>();
    canvas.RenderMode = CanvasRenderMode::WorldSpace;
    // At this scale 100 canvas units span one world unit.
    map.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    map.GetTransform().SetPosition({5, 0, 2});
    auto& number = Rect("Level 3", map, {100, 50}, {100, 0});
    number.AddComponent<Text>().SetText("3");
    ui.Rebuild();
    Engine::Render::UiDrawList out;
    // No sources are needed, as the scene holds nothing but text.
    WriteRenderUi(ui.DrawList(), ui.ScreenSize(), {}, out);
    ASSERT_EQ(out.TextCount(), 1u);
    EXPECT_TRUE(out.Text(0).WorldSpace);
    // The label sits 100 units right of the canvas: 5 + 100 * 0.01 = 6. Depth stays that of the
    // canvas.
    EXPECT_NEAR(out.Text(0).WorldPosition.x, 6.0f, 1e-4f);
    EXPECT_NEAR(out.Text(0).WorldPosition.z, 2.0f, 1e-4f);
}

} // namespace
