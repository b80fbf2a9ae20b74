/*
 * Builds small scenes from game objects, runs SceneRenderer::Collect on them and checks the plain
 * data it leaves in a RenderFrame. No test here draws anything: the frame's cameras, meshes,
 * lines, particles and UI items are the result under test. The fixture keeps one RenderFrame per
 * test, and several tests collect into it twice, so each Collect has to replace what the last one
 * left. Scene objects live in the static SceneManager, outside the fixture.
 */
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Engine::Render;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

class SceneRendererTest : public ::testing::Test {
protected:
    // The scene is shared by the whole process, so it is emptied on both sides: objects left by an
    // earlier test would add entries and upset the exact counts below.
    void SetUp() override { SceneManager::Reset(); }
    void TearDown() override { SceneManager::Reset(); }

    // Must stay above the collector: members are built in declaration order, and the collector is
    // constructed from this object.
    RenderAssets assets{ORV_ASSETS_DIR};
    SceneRenderer collector{assets};
    RenderFrame frame;
};

TEST_F(SceneRendererTest, WritingThroughARendererCopiesTheSharedMaterial)
{
    auto shared = std::make_shared<const Material>(ShaderKind::Lit, glm::vec4(0.5f));
    GameObject& a = GameObject::Create("RoadA");
    GameObject& b = GameObject::Create("RoadB");
    auto& first = a.AddComponent<MeshRenderer>();
    auto& second = b.AddComponent<MeshRenderer>();
    first.SetSharedMaterial(shared);
    second.SetSharedMaterial(shared);

    // The write goes to a private copy made at this moment. The shared material is const and is
    // also used by the second renderer, so changing it in place would alter both roads.
    first.SetFloat("_Progress", 0.3f);
    EXPECT_TRUE(first.HasMaterialInstance());
    EXPECT_FALSE(second.HasMaterialInstance());
    EXPECT_FLOAT_EQ(first.GetFloat("_Progress"), 0.3f);
    // The second argument is what comes back when the material has no such value. Getting -1 shows
    // the second renderer still sees no _Progress, where a leaked write would give 0.3.
    EXPECT_FLOAT_EQ(second.GetFloat("_Progress", -1.0f), -1.0f);
    EXPECT_FALSE(shared->HasFloat("_Progress"));
    // The private copy starts from the shared material's values, so the colour 0.5 survives
    // although only a float was written.
    EXPECT_EQ(first.MaterialInUse()->Colour, glm::vec4(0.5f));

    // A new shared material replaces the instance.
    first.SetSharedMaterial(std::make_shared<const Material>(ShaderKind::Unlit));
    EXPECT_FALSE(first.HasMaterialInstance());
    EXPECT_FLOAT_EQ(first.GetFloat("_Progress", -1.0f), -1.0f);
}

TEST_F(SceneRendererTest, CollectsEnabledCamerasAndRenderersWithTheirPlacementAndLayer)
{
    GameObject& cameraObject = GameObject::Create("Camera");
    cameraObject.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    auto& camera = cameraObject.AddComponent<Engine::Camera::Camera>();
    camera.Orthographic = true;
    camera.OrthographicSize = 7.0f;
    // Bits 0 and 2 are set. The mask has to reach the frame unchanged, next to each mesh's layer
    // number.
    camera.CullingMask = 0x5u;
    camera.Clear = Engine::Camera::ClearMode::DepthOnly;

    GameObject& tower = GameObject::Create("Tower");
    tower.GetTransform().SetPosition({4.0f, 0.0f, 0.0f});
    tower.SetLayer(2);
    auto& renderer = tower.AddComponent<MeshRenderer>();
    renderer.MeshAddress.Address = "Cylinder";
    renderer.SetSharedMaterial(std::make_shared<const Material>());
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<MeshRenderer>().MeshAddress.Address = "Cube";
    // The hidden object gets a mesh and a material too, so being inactive is the one reason for
    // its absence from the first collection.
    hidden.GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<const Material>());
    hidden.SetActive(false);

    // A null UI system is accepted: the scene's cameras and meshes are collected without it.
    collector.Collect(frame, {800, 600}, nullptr);
    ASSERT_EQ(frame.Cameras.size(), 1u);
    EXPECT_EQ(frame.Cameras[0].Position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(frame.Cameras[0].Orthographic);
    EXPECT_FLOAT_EQ(frame.Cameras[0].OrthographicSize, 7.0f);
    EXPECT_EQ(frame.Cameras[0].CullingMask, 0x5u);
    EXPECT_EQ(frame.Cameras[0].Clear, CameraClear::DepthOnly);
    ASSERT_EQ(frame.Meshes.size(), 1u);
    EXPECT_EQ(frame.Meshes[0].Shape->Name, "Cylinder");
    EXPECT_EQ(frame.Meshes[0].Layer, 2);
    // glm matrices are stored by column, and column 3 holds the translation, so this reads the
    // tower's world position.
    EXPECT_EQ(glm::vec3(frame.Meshes[0].Model[3]), glm::vec3(4.0f, 0.0f, 0.0f));

    // The two objects swap roles, this time through the component's own flag. A single mesh named
    // Cube proves both that a disabled renderer is skipped and that the earlier Cylinder entry was
    // cleared.
    hidden.SetActive(true);
    renderer.SetEnabled(false);
    collector.Collect(frame, {800, 600}, nullptr);
    ASSERT_EQ(frame.Meshes.size(), 1u);
    EXPECT_EQ(frame.Meshes[0].Shape->Name, "Cube");
}

TEST_F(SceneRendererTest, LineRenderersAndParticleSystemsBecomeRibbonsAndBillboards)
{
    GameObject& beam = GameObject::Create("Beam");
    beam.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    beam.SetLayer(4);
    auto& line = beam.AddComponent<Engine::Anim::LineRenderer>();
    line.UseWorldSpace = false;
    line.SetPositions({{0, 0, 0}, {0, 0, 5}});
    line.StartWidth = 0.2f;
    line.EndWidth = 0.05f;
    // Three components are given and alpha is left at its default. The frame is expected to hold 1
    // for it.
    line.EndColour = Engine::Scene::Color(1.0f, 0.0f, 0.0f);

    GameObject& sparks = GameObject::Create("Sparks");
    auto& system = sparks.AddComponent<Engine::Anim::ParticleSystem>();
    // Automatic playback is off so that the five particles asked for by Emit are the only ones in
    // the count.
    system.PlayOnAwake = false;
    system.StartColour = Engine::Scene::Color(0.9f, 0.7f, 0.1f);
    system.Emit(5);

    collector.Collect(frame, {800, 600}, nullptr);
    ASSERT_EQ(frame.Lines.size(), 1u);
    // A line holds no points itself: FirstPoint is its offset into the frame's shared LinePoints
    // array. The second local point (0, 0, 5) under an object at (0, 1, 0) is stored there as (0,
    // 1, 5).
    const LineDraw& drawn = frame.Lines[0];
    EXPECT_EQ(drawn.Layer, 4);
    EXPECT_FLOAT_EQ(drawn.EndWidth, 0.05f);
    EXPECT_EQ(drawn.EndColour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Local points are placed by the object's transform.
    EXPECT_EQ(frame.LinePoints[drawn.FirstPoint + 1], glm::vec3(0.0f, 1.0f, 5.0f));
    ASSERT_EQ(frame.Particles.size(), 5u);
    EXPECT_EQ(frame.Particles[0].Colour, glm::vec4(0.9f, 0.7f, 0.1f, 1.0f)) << "a particle takes its system's colour";

    // One source is switched off by its component and the other by its object, so both ways of
    // hiding are covered.
    line.SetEnabled(false);
    sparks.SetActive(false);
    collector.Collect(frame, {800, 600}, nullptr);
    EXPECT_TRUE(frame.Lines.empty());
    EXPECT_TRUE(frame.Particles.empty());
}

TEST_F(SceneRendererTest, MissingContentIsLoggedOnceAndDrawnAsNothing)
{
    Engine::Core::LogCapture log;
    GameObject& object = GameObject::Create("Broken");
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.MeshAddress.Address = "Scenes/Nowhere/Road";
    renderer.MaterialAddress.Address = "Materials/Nowhere";
    collector.Collect(frame, {800, 600}, nullptr);
    // The second pass repeats both failed lookups. Two errors in total, one for the mesh and one
    // for the material, mean a failure is remembered; logging on each pass would give four.
    collector.Collect(frame, {800, 600}, nullptr);
    EXPECT_TRUE(frame.Meshes.empty());
    int errors = 0;
    for (const auto& entry : log.Entries()) {
        errors += entry.Level == Engine::Core::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 2);
    // An address that steps out to a parent directory gives a null sprite. It is asked for after
    // the errors are counted, so it can't affect that number.
    EXPECT_EQ(assets.LoadSprite("../secret"), nullptr);
}

TEST_F(SceneRendererTest, UiItemsArriveInDrawOrderInTopLeftPixels)
{
    Engine::Ui::UiSystem ui;
    ui.SetScreenSize({800.0f, 600.0f});
    GameObject& canvasObject = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
    auto& canvas = canvasObject.AddComponent<Engine::Ui::Canvas>();
    // Equal to the screen size, so the layout numbers below can be compared with pixels without a
    // scale factor.
    canvas.Scaler.ReferenceResolution = {800.0f, 600.0f};
    GameObject& panel = GameObject::Create("Panel", &canvasObject.GetTransform(), GameObject::TransformKind::Rect);
    auto* rect = panel.GetRectTransform();
    // Anchors and pivot all sit at the parent's lower left corner, which makes (10, 20) the
    // distance of the panel's own lower left corner from it.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({10, 20});
    rect->SetSizeDelta({100, 50});
    auto& image = panel.AddComponent<Engine::Ui::Image>();
    image.Sprite.Address = "Sprites/RenderTest/Badge";
    image.Type = Engine::Ui::ImageType::Filled;
    image.Fill = Engine::Ui::FillMethod::Radial360;
    image.FillOrigin = 2;
    image.FillClockwise = false;
    image.SetFillAmount(0.25f);
    GameObject& label = GameObject::Create("Label", &panel.GetTransform(), GameObject::TransformKind::Rect);
    // Anchors from 0 to 1 tie the label to all four sides of the panel.
    label.GetRectTransform()->SetAnchorMin({0, 0});
    label.GetRectTransform()->SetAnchorMax({1, 1});
    auto& text = label.AddComponent<Engine::Ui::Text>();
    text.SetText("<b>Go</b>");
    text.FontSize = 20.0f;
    text.Font = Engine::Serialize::AssetAddress{"Fonts/Thai"};
    text.Alignment = Engine::Ui::TextAlignment::MiddleRight;
    auto& outline = label.AddComponent<Engine::Ui::Outline>();
    outline.Distance = {2.0f, -3.0f};
    outline.Color = Engine::Scene::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // Runs once the whole hierarchy is in place and before Collect reads the UI.
    ui.Rebuild();

    collector.Collect(frame, {800, 600}, &ui);
    UiDrawList& list = frame.Ui;
    ASSERT_EQ(list.Items().size(), 3u);
    // Two lookups are involved: DrawOrder gives positions in Items, and an item's Index then
    // points into the list of its own kind. The Type must be checked first, because the same Index
    // means something else for a quad than for a text.
    const auto& order = list.DrawOrder();
    ASSERT_EQ(list.Items()[order[0]].Type, UiDrawList::Kind::Quad);
    const UiQuad& quad = list.Quad(list.Items()[order[0]].Index);
    EXPECT_FLOAT_EQ(quad.Rect.X, 10.0f);
    // Layout measures Y upwards from the bottom and the frame measures it downwards from the top.
    // The panel's upper edge is at 20 + 50 = 70 from the bottom, so it lands at 600 - 70 = 530.
    EXPECT_FLOAT_EQ(quad.Rect.Y, 600.0f - 20.0f - 50.0f);
    EXPECT_FLOAT_EQ(quad.FillAmount, 0.25f);
    EXPECT_EQ(quad.Fill, UiFill::Radial360);
    EXPECT_EQ(quad.FillOrigin, 2);
    EXPECT_FALSE(quad.FillClockwise);
    ASSERT_NE(quad.Sprite, nullptr);
    EXPECT_EQ(quad.Sprite->Width(), 128);
    // The outline: the same text in its colour, shifted (Y down on screen), drawn first.
    ASSERT_EQ(list.Items()[order[1]].Type, UiDrawList::Kind::Text);
    const UiText& shadow = list.Text(list.Items()[order[1]].Index);
    ASSERT_EQ(list.Items()[order[2]].Type, UiDrawList::Kind::Text);
    const UiText& drawn = list.Text(list.Items()[order[2]].Index);
    EXPECT_EQ(shadow.Text, "Go");
    EXPECT_EQ(shadow.Colour, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(shadow.Rect.X - drawn.Rect.X, 2.0f);
    // The outline's distance is -3 in layout units, where Y points up, so on screen the copy sits
    // 3 pixels lower.
    EXPECT_FLOAT_EQ(shadow.Rect.Y - drawn.Rect.Y, 3.0f);
    EXPECT_EQ(drawn.Text, "Go");
    EXPECT_EQ(drawn.FontSize, 20);
    EXPECT_EQ(drawn.Font, "Fonts/Thai");
    EXPECT_EQ(shadow.Font, "Fonts/Thai");
    // The single MiddleRight setting is split into a horizontal and a vertical alignment.
    EXPECT_EQ(drawn.Align, TextAlign::Right);
    EXPECT_EQ(drawn.VerticalAlign, TextVerticalAlign::Middle);
}

} // namespace
