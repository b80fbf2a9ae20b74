#include "UiTestScene.h"

#include "engine/camera/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasPointMapper.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IUiCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiTools.h"

namespace {

using namespace UiTest;
using namespace Engine::Ui;

class CanvasLayoutTest : public UiFixture {};

TEST_F(CanvasLayoutTest, AnchorsAndPivotsPlaceRectsAtTwoWindowSizes)
{
    auto& canvas = Canvas("Main");
    // Top-right corner button, 200 x 100, pivot at its own top-right, 20 px in from the corner.
    Rect("Pause", canvas, {200, 100}, {-20, -20}, {1, 1}, {1, 1}, {1, 1});
    // A bar stretched along the bottom with 50 px margins, 80 high.
    Rect("Bar", canvas, {-100, 80}, {0, 0}, {0, 0}, {1, 0}, {0.5f, 0});
    // A centred panel with a child at its lower-left.
    auto& panel = Rect("Panel", canvas, {600, 400}, {100, 0});
    Rect("Corner", panel, {50, 50}, {0, 0}, {0, 0}, {0, 0}, {0, 0});

    const struct {
        glm::vec2 window;
        UiRect pause, bar, corner;
    } cases[] = {
        // Reference size: canvas units are pixels.
        {{1920, 1080}, {1700, 960, 200, 100}, {50, 0, 1820, 80}, {760, 340, 50, 50}},
        // A wider phone at 720 high: scale 2/3 by height; the canvas is 2400 units wide.
        {{1600, 720}, {1600 - 20 * 2 / 3.f - 200 * 2 / 3.f, 720 - 20 * 2 / 3.f - 100 * 2 / 3.f, 200 * 2 / 3.f, 100 * 2 / 3.f},
         {50 * 2 / 3.f, 0, 1600 - 100 * 2 / 3.f, 80 * 2 / 3.f},
         {800 + (100 - 300) * 2 / 3.f, 360 - 200 * 2 / 3.f, 50 * 2 / 3.f, 50 * 2 / 3.f}},
    };
    for (const auto& c : cases) {
        ui.SetScreenSize(c.window);
        ui.Rebuild();
        const auto check = [&](const char* path, const UiRect& expected) {
            const auto rect = ui.ScreenRectOf(UiTestDriver::Get(path));
            ASSERT_TRUE(rect.has_value()) << path;
            EXPECT_NEAR(rect->X, expected.X, 1e-3f) << path << " at " << c.window.x;
            EXPECT_NEAR(rect->Y, expected.Y, 1e-3f) << path << " at " << c.window.x;
            EXPECT_NEAR(rect->Width, expected.Width, 1e-3f) << path << " at " << c.window.x;
            EXPECT_NEAR(rect->Height, expected.Height, 1e-3f) << path << " at " << c.window.x;
        };
        check("Main/Pause", c.pause);
        check("Main/Bar", c.bar);
        check("Main/Panel/Corner", c.corner);
        // The scene's own rect queries agree with the layout once the canvas is sized.
        const auto corners = UiTestDriver::Get("Main/Pause").GetRectTransform()->GetWorldCorners();
        EXPECT_NEAR(corners[2].x, c.window.x - 20 * (c.window.y / 1080.f), 1e-2f);
        EXPECT_NEAR(corners[2].y, c.window.y - 20 * (c.window.y / 1080.f), 1e-2f);
    }
}

TEST_F(CanvasLayoutTest, LocalScaleAndSafeArea)
{
    auto& canvas = Canvas("Main");
    auto& panel = Rect("Panel", canvas, {400, 200});
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    auto& child = Rect("Child", panel, {100, 100}, {200, 0});
    const auto rect = ui.ScreenRectOf(child);
    ASSERT_TRUE(rect);
    EXPECT_EQ(*rect, (UiRect{960 + 100 - 25, 540 - 25, 50, 50}));
    EXPECT_EQ(ui.SafeArea(), (UiRect{0, 0, 1920, 1080}));
    ui.SetSafeArea({0, 0, 1920, 1000});
    EXPECT_EQ(ui.SafeArea().Height, 1000.0f);
    // Not on a canvas: no placement.
    auto& loose = GameObject::Create("Loose", nullptr, GameObject::TransformKind::Rect);
    EXPECT_FALSE(ui.ScreenRectOf(loose).has_value());
}

TEST_F(CanvasLayoutTest, AlphaMultipliesDownTheTree)
{
    auto& canvas = Canvas("Main");
    canvas.AddComponent<CanvasGroup>().Alpha = 0.5f;
    auto& panel = Rect("Panel", canvas, {400, 400});
    panel.AddComponent<CanvasGroup>().Alpha = 0.5f;
    auto& icon = Rect("Icon", panel, {100, 100});
    icon.AddComponent<Image>().Color = {1, 1, 1, 0.8f};
    auto& badge = Rect("Badge", icon, {10, 10});
    auto& badgeGroup = badge.AddComponent<CanvasGroup>();
    badgeGroup.Alpha = 0.9f;
    badgeGroup.IgnoreParentGroups = true;
    badge.AddComponent<Image>();

    EXPECT_FLOAT_EQ(UiTestDriver::AlphaOf(icon), 0.25f);
    EXPECT_FLOAT_EQ(UiTestDriver::AlphaOf(badge), 0.9f);
    ui.Rebuild();
    const auto& items = ui.DrawList().Items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].Color.w, 0.2f);  // 0.8 x 0.5 x 0.5
    EXPECT_FLOAT_EQ(items[1].Color.w, 0.9f);
    panel.GetComponent<CanvasGroup>()->SetEnabled(false);
    EXPECT_FLOAT_EQ(UiTestDriver::AlphaOf(icon), 0.5f);
}

TEST_F(CanvasLayoutTest, DrawListCarriesWhatTheRendererNeeds)
{
    auto& canvas = Canvas("Main");
    auto& bar = Rect("Bar", canvas, {400, 40});
    auto& image = bar.AddComponent<Image>();
    image.Sprite = {"Sprites/UI/Bar"};
    image.Type = ImageType::Filled;
    image.SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(UiTestDriver::FillOf(bar), 1.0f);
    image.SetFillAmount(0.25f);
    bar.AddComponent<Outline>().Distance = {2, -2};
    auto& label = Rect("Label", canvas, {100, 50});
    auto& text = label.AddComponent<Text>();
    text.SetText("<b>Level</b> <color=#ff0000>12</color>");
    text.BestFit = true;
    text.MaxSize = 60;
    text.MinSize = 10;

    struct Particles : Engine::Scene::Component, ICanvasDrawable {};
    Rect("Sparks", canvas, {10, 10}).AddComponent<Particles>();

    ui.Rebuild();
    const auto& list = ui.DrawList();
    ASSERT_EQ(list.Layers.size(), 1u);
    ASSERT_EQ(list.Items.size(), 3u);
    EXPECT_EQ(list.Items[0].AsImage()->Sprite.Address, "Sprites/UI/Bar");
    EXPECT_FLOAT_EQ(list.Items[0].AsImage()->FillAmount(), 0.25f);
    EXPECT_TRUE(list.Items[0].HasOutline);
    EXPECT_EQ(list.Items[0].Rect, (UiRect{760, 520, 400, 40}));
    ASSERT_NE(list.Items[1].AsText(), nullptr);
    EXPECT_EQ(UiTestDriver::TextOf(label), "Level 12");
    // Eight characters at half the size each must fit 100 units: 25 is the largest size.
    EXPECT_FLOAT_EQ(list.Items[1].FontSize, 25.0f);
    EXPECT_EQ(list.Items[2].Kind, UiDrawKind::Custom);

    // The fitted size is remembered and follows a change of text.
    EXPECT_FLOAT_EQ(text.ResolvedFontSize({100, 50}), 25.0f);
    text.SetText("1234");
    EXPECT_FLOAT_EQ(text.ResolvedFontSize({100, 50}), 50.0f);
    // An ellipsis cuts what does not fit: 10 characters of 10 units each in 60 units.
    text.Overflow = TextOverflow::Ellipsis;
    text.SetText("<b>abcdefghij</b>");
    EXPECT_EQ(text.DisplayText({60, 50}, 20), "abc...");
    EXPECT_EQ(text.DisplayText({200, 50}, 20), "<b>abcdefghij</b>");
    EXPECT_EQ(text.DisplayText({10, 50}, 20), "...");
}

// Widths doubled for one face, as a wider typeface measures.
class WideFaceMeasurer final : public ITextMeasurer {
public:
    glm::vec2 Measure(std::string_view text, float fontSize, bool bold, float wrapWidth, std::string_view font) const override
    {
        const bool wide = font == "Fonts/Wide";
        glm::vec2 size = FixedWidthTextMeasurer().Measure(text, fontSize * (wide ? 2.0f : 1.0f), bold,
                                                          wrapWidth, {});
        if (wide) {
            size.y *= 0.5f;
        }
        return size;
    }
};

TEST_F(CanvasLayoutTest, BestFitMeasuresTheLinesAsWrappedAndInTheTextsFace)
{
    auto& canvas = Canvas("Main");
    auto& text = Rect("Label", canvas, {60, 100}).AddComponent<Text>();
    text.SetText("ab cd");
    text.BestFit = true;
    text.MinSize = 4;
    text.MaxSize = 80;
    // Wrapped, "ab" over "cd": two characters wide (60 / 2 / 0.5) and two lines high (100 / 2).
    EXPECT_FLOAT_EQ(text.ResolvedFontSize({60, 100}), 50.0f);
    text.WordWrap = false;
    EXPECT_FLOAT_EQ(text.ResolvedFontSize({60, 100}), 24.0f);
    text.WordWrap = true;
    // A word is never cut across lines: it shrinks until the word fits a line.
    text.SetText("abcdef");
    EXPECT_FLOAT_EQ(text.ResolvedFontSize({20, 60}), 6.0f);

    const WideFaceMeasurer wide;
    TextMetrics::SetMeasurer(&wide);
    text.SetText("ab cd");
    text.Font = Engine::Serialize::AssetAddress{"Fonts/Wide"};
    EXPECT_FLOAT_EQ(text.ResolvedFontSize({60, 100}), 30.0f);
    text.Font = Engine::Serialize::AssetAddress{};
    EXPECT_FLOAT_EQ(text.ResolvedFontSize({60, 100}), 50.0f);
    TextMetrics::SetMeasurer(nullptr);
}

TEST_F(CanvasLayoutTest, RootCanvasMapsUiObjectsToScreenPixels)
{
    ui.SetScreenSize({960, 540});
    auto& canvas = Canvas("Main");
    auto& marker = Rect("Marker", canvas, {10, 10}, {200, 100});
    // Before any layout pass, the root already covers the window.
    const glm::vec3 world = marker.GetTransform().Position();
    EXPECT_NEAR(world.x, 480 + 100, 1e-3f);
    EXPECT_NEAR(world.y, 270 + 50, 1e-3f);
    ui.SetScreenSize({1920, 1080});
    EXPECT_NEAR(marker.GetTransform().Position().x, 960 + 200, 1e-3f);
    // A touch handler's local point (a joystick taking the press position in its parent's space).
    const auto local = ui.ScreenToLocalPoint(canvas, {960 + 40, 540 - 20});
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, glm::vec2(40, -20));
}

TEST_F(CanvasLayoutTest, LayoutGroupsStackChildrenAndFitTheirContent)
{
    auto& canvas = Canvas("Main");
    // A column 300 wide anchored at the top of the canvas, growing downwards.
    auto& column = Rect("Column", canvas, {300, 0}, {0, 0}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    auto& layout = column.AddComponent<VerticalLayoutGroup>();
    layout.Padding = {10, 10, 20, 20};
    layout.Spacing = 5;
    layout.ChildAlignment = TextAlignment::UpperCenter;
    layout.FitContent = true;
    Rect("A", column, {100, 50});
    Rect("B", column, {200, 30});
    auto& hidden = Rect("Hidden", column, {100, 500});
    hidden.SetActive(false);
    ui.Rebuild();
    const auto rectOf = [&](const char* path) { return *ui.ScreenRectOf(UiTestDriver::Get(path)); };
    EXPECT_EQ(rectOf("Main/Column"), (UiRect{810, 1080 - 125, 300, 125}));  // 20 + 50 + 5 + 30 + 20
    EXPECT_EQ(rectOf("Main/Column/A"), (UiRect{910, 1080 - 70, 100, 50}));
    EXPECT_EQ(rectOf("Main/Column/B"), (UiRect{860, 1080 - 105, 200, 30}));

    auto& row = Rect("Row", canvas, {600, 100});
    auto& rowLayout = row.AddComponent<HorizontalLayoutGroup>();
    rowLayout.ChildForceExpand = true;
    rowLayout.ChildControlCrossSize = true;
    Rect("L", row, {100, 10});
    Rect("R", row, {100, 10});
    ui.Rebuild();
    EXPECT_EQ(rectOf("Main/Row/L"), (UiRect{660, 490, 300, 100}));
    EXPECT_EQ(rectOf("Main/Row/R"), (UiRect{960, 490, 300, 100}));
}

// Looks down +Z from the origin; a point projects to the centre plus its x, y times 100 pixels.
class FlatCamera final : public IUiCamera {
public:
    glm::vec3 WorldToScreenPoint(const glm::vec3& p) const override { return {960 + p.x * 100, 540 + p.y * 100, p.z}; }
    Ray ScreenPointToRay(const glm::vec2& s) const override { return {{(s.x - 960) / 100, (s.y - 540) / 100, -10}, {0, 0, 1}}; }
};

TEST_F(CanvasLayoutTest, WorldPointsLandOnTheCanvas)
{
    ui.SetScreenSize({960, 540});  // canvas scale 0.5
    auto& main = Canvas("Main");
    const auto& canvas = *main.GetComponent<Engine::Ui::Canvas>();
    FlatCamera camera;
    auto local = UiTools::WorldPositionToLocalCanvasPoint(camera, canvas, {1, 2, 5}, false);
    ASSERT_TRUE(local);
    // Screen (960 + 100, 540 + 200) is (580, 470) from the window's centre (480, 270), in canvas units x2.
    EXPECT_EQ(*local, glm::vec3(1160, 940, 0));
    // Behind the camera: mirrored only when asked.
    EXPECT_EQ(*UiTools::WorldPositionToLocalCanvasPoint(camera, canvas, {0, 0, -1}, false), glm::vec3(960, 540, 0));
    EXPECT_EQ(*UiTools::WorldPositionToLocalCanvasPoint(camera, canvas, {0, 0, -1}, true), glm::vec3(-2880, -1620, 0));

    // A world-space canvas: a screen point found on its plane through its camera.
    auto& world = Canvas("Map");
    auto& worldCanvas = *world.GetComponent<Engine::Ui::Canvas>();
    worldCanvas.RenderMode = CanvasRenderMode::WorldSpace;
    worldCanvas.CustomCamera = &camera;
    world.GetTransform().SetPosition({0, 0, 3});
    world.GetTransform().SetLocalScale({1, 1, 1});  // made as an overlay first, which scaled it
    const auto onPlane = UiTools::ScreenToWorldCanvasPoint(worldCanvas, {1060, 540});
    ASSERT_TRUE(onPlane);
    EXPECT_NEAR(onPlane->x, 1.0f, 1e-5f);
    EXPECT_NEAR(onPlane->y, 0.0f, 1e-5f);
    // Through a scene camera: a point straight ahead lands at the canvas centre, one behind the
    // camera is mirrored when asked.
    auto& eye = GameObject::Create("Eye");
    auto& sceneCamera = eye.AddComponent<Engine::Camera::Camera>();
    Engine::Camera::Camera::SetScreenSize({960, 540});
    const auto ahead = UiTools::WorldPositionToLocalCanvasPoint(sceneCamera, canvas, {0, 0, 10}, false);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 0.0f, 1e-3f);
    EXPECT_NEAR(ahead->y, 0.0f, 1e-3f);
    worldCanvas.CustomCamera = nullptr;
    worldCanvas.SetCamera(&sceneCamera);
    EXPECT_EQ(worldCanvas.Projection() != nullptr, true);
    GameObject::Destroy(eye);
    SceneManager::RunEndOfFrame();
    EXPECT_EQ(worldCanvas.Projection(), nullptr);
    Engine::Camera::Camera::SetScreenSize({1920, 1080});

    ui.Rebuild();
    // World-space canvases draw in their own layer and take no screen touches.
    EXPECT_EQ(ui.DrawList().Layers.size(), 2u);
}

// The mapper takes the camera's matrices and the canvas's placement once: every point must land exactly
// where the one-point tool puts it, ahead of the camera or behind it, on either kind of canvas, and
// nowhere when the canvas cannot be placed.
TEST_F(CanvasLayoutTest, APointMapperPlacesPointsAsTheOnePointToolDoes)
{
    ui.SetScreenSize({960, 540});
    auto& main = Canvas("Main");
    auto& canvas = *main.GetComponent<Engine::Ui::Canvas>();
    auto& eye = GameObject::Create("Eye");
    eye.GetTransform().SetPositionAndRotation({3, 12, -9}, glm::quat(glm::radians(glm::vec3(50, 20, 0))));
    auto& camera = eye.AddComponent<Engine::Camera::Camera>();
    camera.FieldOfView = 40;
    Engine::Camera::Camera::SetScreenSize({960, 540});
    const glm::vec3 points[] = {{0, 0, 0}, {7.5f, 0.3f, 4}, {-20, 1, 30}, {3, 12, -30}, {3.01f, 12, -9}, {100, -5, 2}};

    auto& map = Canvas("Map");
    auto& worldCanvas = *map.GetComponent<Engine::Ui::Canvas>();
    worldCanvas.RenderMode = CanvasRenderMode::WorldSpace;
    worldCanvas.SetCamera(&camera);
    map.GetTransform().SetPositionAndRotation({3, 0, 6}, glm::quat(glm::radians(glm::vec3(70, 0, 0))));

    for (const auto* target : {&canvas, &worldCanvas}) {
        const CanvasPointMapper mapper(camera, *target);
        int placed = 0;
        for (const glm::vec3& point : points) {
            SCOPED_TRACE(testing::Message() << target->GetGameObject().Name() << " (" << point.x << ", " << point.y
                                            << ", " << point.z << ")");
            EXPECT_EQ(mapper.WorldToViewportPoint(point), camera.WorldToViewportPoint(point));
            for (const bool correct : {false, true}) {
                const auto expected = UiTools::WorldPositionToLocalCanvasPoint(camera, *target, point, correct);
                EXPECT_EQ(mapper.WorldToLocalCanvasPoint(point, correct), expected);
                EXPECT_EQ(mapper.ViewportToLocalCanvasPoint(mapper.WorldToViewportPoint(point), correct), expected);
                placed += expected.has_value() ? 1 : 0;
            }
        }
        EXPECT_GE(placed, 4) << "most points land on " << target->GetGameObject().Name();
    }

    canvas.SetEnabled(false);
    const CanvasPointMapper unplaced(camera, canvas);
    EXPECT_EQ(unplaced.WorldToLocalCanvasPoint({0, 0, 0}, false), std::nullopt);
    Engine::Camera::Camera::SetScreenSize({1920, 1080});
}

} // namespace
