/*
 * Draws frames with the real GL renderer and judges them by sampling pixels read back from the
 * screen. One window, text renderer and GL renderer serve the whole suite, so each test sets the
 * window size it needs before drawing. The scene test goes all the way from game objects and UI
 * layout through the collector to a RenderFrame; the others fill a frame by hand to isolate one
 * rule.
 */
#include "engine/app/SdlBackend.h"
#include "engine/app/SdlOffscreen.h"
#include "engine/camera/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTestScene.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TtfTextMeasurer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace Engine::Render;
using Engine::App::SdlBackend;

// The real renderer on an offscreen GL context (EGL on Mesa, or Xvfb), checking the picture by regions.
class RenderPictureTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The backend comes first because GL objects
    // need a current context, and the text renderer must exist before the renderer that is handed
    // a pointer to it.
    static void SetUpTestSuite()
    {
        SdlBackend::Options options;
        options.Width = 1280;
        options.Height = 720;
        options.FixedFrameDelta = 1.0 / 60.0;
        _window = Engine::App::CreateOffscreenBackend(options, _xvfb).release();
        _text = new TextRenderer();
        _renderer = new GlRenderer(_text);
    }
    // Undoes the setup in reverse: the renderers go while the window still exists, and the virtual
    // display goes last because the window may live on it.
    static void TearDownTestSuite()
    {
        delete _renderer;
        delete _text;
        delete _window;
        _xvfb.reset();
    }

    // The test scene as the game draws it: objects, the UI's layout and draw list, the scene walk.
    struct SceneDrawing {
        // Members are built in declaration order, so Assets is ready when Collector is given it.
        // The scene is created in the body, after the scene manager has been reset and the
        // measurer installed.
        SceneDrawing() : Measurer(*_text), Assets(ORV_ASSETS_DIR), Collector(Assets)
        {
            Engine::Scene::SceneManager::Reset();
            Engine::Ui::TextMetrics::SetMeasurer(&Measurer);
            Scene = std::make_unique<RenderTestScene>(Assets);
        }
        // The scene goes first, while the measurer and assets it was built with are alive. The
        // global measurer pointer must then be cleared, since it points at a member that is about
        // to be destroyed.
        ~SceneDrawing()
        {
            Scene.reset();
            Engine::Ui::TextMetrics::SetMeasurer(nullptr);
            Engine::Scene::SceneManager::Reset();
        }

        Image Draw(int width, int height)
        {
            _window->SetWindowSize(width, height);
            // The drawable size, in pixels, can differ from the window size on a scaled display,
            // so layout, cameras, rendering and read-back share this one value.
            const glm::ivec2 size = _window->DrawableSize();
            Ui.SetScreenSize(glm::vec2(size));
            Engine::Camera::Camera::SetScreenSize(glm::vec2(size));
            // Layout must be rebuilt after the screen size changes and before the collector reads
            // the UI, or the frame could hold rectangles for the earlier size.
            Ui.Rebuild();
            RenderFrame frame;
            Collector.Collect(frame, size, &Ui);
            Scene->AddEffects(frame, size, 0.0);
            _renderer->Render(frame, size);
            return _renderer->ReadScreen(size);
        }

        TtfTextMeasurer Measurer;
        RenderAssets Assets;
        SceneRenderer Collector;
        Engine::Ui::UiSystem Ui;
        std::unique_ptr<RenderTestScene> Scene;
    };

    static glm::vec4 At(const Image& image, float x, float y)
    {
        // The cast cuts off the fraction, so 90.7 reads pixel 90; dividing by 255 brings the bytes
        // to the 0 to 1 range of the expected colours.
        return glm::vec4(image.At(static_cast<int>(x), static_cast<int>(y))) / 255.0f;
    }

    static bool Near(const glm::vec4& a, const glm::vec4& b, float tolerance = 0.03f)
    {
        // Alpha is ignored. The default tolerance of 0.03 allows 7 steps out of 255 per channel.
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
    }

    static int BrightPixels(const Image& image, const UiRect& rect)
    {
        int count = 0;
        for (int y = static_cast<int>(rect.Y); y < static_cast<int>(rect.Y + rect.Height); ++y) {
            for (int x = static_cast<int>(rect.X); x < static_cast<int>(rect.X + rect.Width); ++x) {
                const glm::u8vec4 p = image.At(x, y);
                count += (p.x > 200 && p.y > 200 && p.z > 200) ? 1 : 0;
            }
        }
        return count;
    }

    static void ExpectScene(const Image& image, const std::string& label)
    {
        SCOPED_TRACE(label);
        const auto layout = RenderTestScene::ExpectedLayout({image.Width(), image.Height()});
        const float s = layout.Scale;

        // The centre shape keeps its red under the light.
        const glm::vec4 centre = At(image, image.Width() / 2.0f, image.Height() / 2.0f);
        // Comparing red with the other channels, instead of with a fixed colour, leaves room for
        // the exact shading: at red 0.5, green and blue must stay below 0.2.
        EXPECT_GT(centre.x, 0.4f);
        EXPECT_GT(centre.x, 2.5f * centre.y);
        EXPECT_GT(centre.x, 2.5f * centre.z);

        // The panel is drawn over the 3D scene, where its anchors put it, and nowhere left of that.
        const UiRect& panel = layout.Panel;
        // Offsets grow with the layout scale so that the same features are probed at each size.
        // Two probes lie inside the panel and two just outside its left and top edges.
        EXPECT_TRUE(Near(At(image, panel.X + 6.0f * s, panel.Y + panel.Height * 0.5f), RenderTestScene::PanelColour));
        EXPECT_TRUE(Near(At(image, panel.X + panel.Width - 4.0f * s, panel.Y + 4.0f * s), RenderTestScene::PanelColour));
        EXPECT_FALSE(Near(At(image, panel.X - 4.0f * s, panel.Y + panel.Height * 0.5f), RenderTestScene::PanelColour));
        EXPECT_FALSE(Near(At(image, panel.X + 6.0f * s, panel.Y - 4.0f * s), RenderTestScene::PanelColour));

        // Texts have pixels: the title on the panel, the header over the sky.
        EXPECT_GT(BrightPixels(image, layout.Title), 60);
        EXPECT_GT(BrightPixels(image, layout.Header), 60);

        // The badge sprite: white star in the middle, gold between star and rim.
        const UiRect& badge = layout.Badge;
        const glm::vec4 star = At(image, badge.X + badge.Width * 0.5f, badge.Y + badge.Height * 0.5f);
        EXPECT_GT(std::min({star.x, star.y, star.z}), 0.9f);
        const glm::vec4 gold = At(image, badge.X + badge.Width * 0.5f, badge.Y + badge.Height * 0.84f);
        EXPECT_GT(gold.x, 0.6f);
        EXPECT_LT(gold.z, 0.3f);

        // The slider is filled to its value and no further.
        const UiRect& track = layout.SliderTrack;
        const float trackY = track.Y + track.Height * 0.5f;
        // The probes at 30% and 90% of the track mean the fill has to end somewhere between them.
        EXPECT_TRUE(Near(At(image, track.X + track.Width * 0.3f, trackY), RenderTestScene::SliderFillColour));
        EXPECT_FALSE(Near(At(image, track.X + track.Width * 0.9f, trackY), RenderTestScene::SliderFillColour));

        // The minimap (a second camera into a render target) shows the marker only it can see.
        const UiRect& map = layout.Minimap;
        EXPECT_TRUE(Near(At(image, map.X + map.Width * 0.5f, map.Y + map.Height * 0.5f), RenderTestScene::MarkerColour, 0.05f));
        // ...and the main camera's mask hides: nowhere else in the picture.
        int markerPixels = 0;
        // Sampling every second pixel in both directions costs a quarter of the lookups, at the
        // price of missing a lone stray pixel.
        for (int y = 0; y < image.Height(); y += 2) {
            for (int x = 0; x < image.Width(); x += 2) {
                const bool inMap = x >= map.X && x < map.X + map.Width && y >= map.Y && y < map.Y + map.Height;
                markerPixels += !inMap && Near(At(image, static_cast<float>(x), static_cast<float>(y)),
                                               RenderTestScene::MarkerColour, 0.05f);
            }
        }
        EXPECT_EQ(markerPixels, 0);
    }

    static inline SdlBackend* _window = nullptr;
    static inline std::unique_ptr<Engine::App::XvfbDisplay> _xvfb;
    static inline TextRenderer* _text = nullptr;
    static inline GlRenderer* _renderer = nullptr;
};

TEST_F(RenderPictureTest, TestSceneByRegionsAtTwoSizes)
{
    SceneDrawing scene;
    const Image wide = scene.Draw(1280, 720);
    ASSERT_EQ(wide.Width(), 1280);
    ExpectScene(wide, "1280x720");
    // Another size and aspect: the anchors hold, the picture is not stretched.
    const Image narrow = scene.Draw(800, 600);
    ASSERT_EQ(narrow.Width(), 800);
    ExpectScene(narrow, "800x600");
}

TEST_F(RenderPictureTest, CullingMaskHidesLayersFromACamera)
{
    _window->SetWindowSize(320, 240);
    const glm::ivec2 size = _window->DrawableSize();
    const auto cube = PrimitiveMeshes::Builtin("Cube");
    const Material green(ShaderKind::Unlit, {0.0f, 1.0f, 0.0f, 1.0f});
    for (const bool seen : {true, false}) {
        RenderFrame frame;
        RenderCamera camera;
        camera.Position = {0.0f, 0.0f, -3.0f};
        camera.ClearColour = {0.0f, 0.0f, 0.0f, 1.0f};
        // Bit n of the mask stands for layer n. Clearing bit 5 gives 0xFFFFFFDF, which drops the
        // cube, drawn on layer 5, and leaves the black clear colour in the centre.
        camera.CullingMask = seen ? 0xFFFFFFFFu : ~(1u << 5);
        frame.Cameras.push_back(camera);
        // The draw holds plain pointers, so the cube and the material must outlive the Render
        // call.
        frame.Meshes.push_back(MeshDraw{cube.get(), &green, glm::mat4(1.0f), 5});
        _renderer->Render(frame, size);
        const Image image = _renderer->ReadScreen(size);
        EXPECT_EQ(Near(At(image, size.x / 2.0f, size.y / 2.0f), {0.0f, 1.0f, 0.0f, 1.0f}), seen);
    }
}

TEST_F(RenderPictureTest, TransparentShapesBlendOverOpaqueOnes)
{
    _window->SetWindowSize(320, 240);
    const glm::ivec2 size = _window->DrawableSize();
    const auto quad = PrimitiveMeshes::Builtin("Quad");
    const Material red(ShaderKind::Unlit, {1.0f, 0.0f, 0.0f, 1.0f});
    const Material glass(ShaderKind::Transparent, {0.0f, 0.0f, 1.0f, 0.5f});
    RenderFrame frame;
    RenderCamera camera;
    camera.Position = {0.0f, 0.0f, -2.0f};
    camera.ClearColour = {0.0f, 0.0f, 0.0f, 1.0f};
    frame.Cameras.push_back(camera);
    // The glass is listed first and is nearer: drawn after the wall anyway.
    frame.Meshes.push_back(MeshDraw{quad.get(), &glass, glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)), 0});
    frame.Meshes.push_back(MeshDraw{quad.get(), &red, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 1.0f}) *
                                                          glm::scale(glm::mat4(1.0f), glm::vec3(3.0f)), 0});
    _renderer->Render(frame, size);
    const Image image = _renderer->ReadScreen(size);
    // Blue at alpha 0.5 over full red gives 0.5 red and 0.5 blue. Blended before the wall, the
    // glass would mix with the black background instead.
    EXPECT_TRUE(Near(At(image, size.x / 2.0f, size.y / 2.0f), {0.5f, 0.0f, 0.5f, 1.0f}, 0.02f));
}

} // namespace

namespace {

TEST_F(RenderPictureTest, FilledImagesShowTheirPart)
{
    _window->SetWindowSize(320, 240);
    const glm::ivec2 size = _window->DrawableSize();
    struct Case {
        UiFill Fill;
        int Origin;
        bool Clockwise;
        float Amount;
        glm::vec2 Lit;   // 0..1 of the rect, from its top-left
        glm::vec2 Dark;
    };
    // Probe points sit well away from the fill's edge. Horizontal from origin 0 at 0.3 covers x
    // from 0 to 0.3, so 0.15 is lit and 0.6 dark; origin 1 covers 0.7 to 1. Vertical from origin 0
    // starts at the bottom and covers y from 0.7 to 1, because y runs down.
    const Case cases[] = {
        {UiFill::Horizontal, 0, true, 0.3f, {0.15f, 0.5f}, {0.6f, 0.5f}},
        {UiFill::Horizontal, 1, true, 0.3f, {0.85f, 0.5f}, {0.4f, 0.5f}},
        {UiFill::Vertical, 0, true, 0.3f, {0.5f, 0.85f}, {0.5f, 0.4f}},
        // From the bottom, clockwise on screen: the first quarter is the lower-left quadrant.
        {UiFill::Radial360, 0, true, 0.25f, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {UiFill::Radial360, 0, false, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},
        // About the bottom edge, from the left: a third reaches up the left side only.
        {UiFill::Radial180, 0, true, 0.3f, {0.1f, 0.6f}, {0.9f, 0.6f}},
        {UiFill::Radial90, 0, true, 0.5f, {0.2f, 0.2f}, {0.8f, 0.8f}},
    };
    for (const Case& c : cases) {
        // The frame has no camera, so the quad is expected over plain black, and a quad with no
        // colour set shows as white.
        RenderFrame frame;
        UiQuad quad;
        quad.Rect = {60.0f, 40.0f, 200.0f, 160.0f};
        quad.Fill = c.Fill;
        quad.FillOrigin = c.Origin;
        quad.FillClockwise = c.Clockwise;
        quad.FillAmount = c.Amount;
        frame.Ui.AddQuad(quad);
        _renderer->Render(frame, size);
        const Image image = _renderer->ReadScreen(size);
        // Maps a fraction of the rect to a pixel: (0.15, 0.5) becomes 60 + 30 and 40 + 80, which
        // is (90, 120).
        const auto at = [&](glm::vec2 p) { return At(image, 60.0f + 200.0f * p.x, 40.0f + 160.0f * p.y); };
        SCOPED_TRACE(static_cast<int>(c.Fill) * 100 + c.Origin * 10 + (c.Clockwise ? 1 : 0));
        EXPECT_TRUE(Near(at(c.Lit), glm::vec4(1.0f)));
        EXPECT_TRUE(Near(at(c.Dark), {0.0f, 0.0f, 0.0f, 1.0f}));
    }
}

} // namespace
