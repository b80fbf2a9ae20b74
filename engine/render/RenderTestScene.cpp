/*
 * Builds a fixed scene that exercises the renderer: lit, unlit and bubble shapes, a road, a beam,
 * a camera drawing into a minimap texture, and a canvas with text, images and a slider. The
 * constructor creates everything once; Animate then sets the pose for a given time, and AddEffects
 * appends particles and a world label to a frame. ExpectedLayout works out separately where the
 * main UI elements land in pixels, so its numbers must change together with those in the
 * constructor.
 */
#include "engine/render/RenderTestScene.h"

#include "engine/anim/LineRenderer.h"
#include "engine/camera/Camera.h"
#include "engine/core/MathUtil.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RoadMeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <array>
#include <cmath>

namespace Engine::Render {

namespace {

using Scene::GameObject;

constexpr glm::vec3 CentrePosition{0.0f, 0.8f, 0.0f};

// Gives each shape a material of its own. The object is not recorded here: the caller must add it
// to _roots, or the destructor will not destroy it.
GameObject& Shape(const char* name, const char* mesh, glm::vec4 colour, glm::vec3 position, glm::vec3 scale,
                  ShaderKind shader = ShaderKind::Lit)
{
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetLocalScale(scale);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.MeshAddress.Address = mesh;
    renderer.SetSharedMaterial(std::make_shared<const Material>(shader, colour));
    return object;
}

// The size is added to the span between the anchors. With equal anchors it is the plain size; with
// stretched ones it is a difference, so -170 across the 430 wide panel gives 260.
GameObject& Rect(const char* name, GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                 glm::vec2 position, glm::vec2 size)
{
    GameObject& object = GameObject::Create(name, &parent.GetTransform(), GameObject::TransformKind::Rect);
    Scene::RectTransform* rect = object.GetRectTransform();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

Ui::Image& Fill(GameObject& object, glm::vec4 colour, const char* sprite = "")
{
    auto& image = object.AddComponent<Ui::Image>();
    image.Color = Scene::Color(colour);
    image.Sprite.Address = sprite;
    return image;
}

Ui::Text& Label(GameObject& object, const char* text, float size, bool bold, glm::vec4 colour)
{
    auto& label = object.AddComponent<Ui::Text>();
    label.SetText(text);
    label.FontSize = size;
    label.Bold = bold;
    label.Color = Scene::Color(colour);
    return label;
}

} // namespace

RenderTestScene::RenderTestScene(RenderAssets& assets)
    : _assets(assets), _minimap(std::make_shared<Texture>(Texture::RenderTarget(256, 256)))
{
    // Registered by name because the minimap image further down refers to the texture only through
    // MinimapTarget.
    _assets.SetRenderTarget(MinimapTarget, _minimap);

    GameObject& mainCamera = GameObject::Create("Main Camera");
    mainCamera.SetTag(Camera::Camera::MainCameraTag);
    mainCamera.GetTransform().SetPosition({0.0f, 7.0f, -11.0f});
    mainCamera.GetTransform().LookAt(CentrePosition);
    auto& main = mainCamera.AddComponent<Camera::Camera>();
    main.FieldOfView = 50.0f;
    // Every layer except the minimap marker's, which would otherwise hang above the centre shape
    // in the main view.
    main.CullingMask = ~(1u << MinimapOnlyLayer);
    main.Clear = Camera::ClearMode::SolidColor;
    main.Background = Scene::Color(0.45f, 0.65f, 0.9f);
    _roots.push_back(&mainCamera);

    GameObject& mapCamera = GameObject::Create("Minimap Camera");
    mapCamera.GetTransform().SetPosition({0.0f, 30.0f, 1.0f});
    // Looking straight down rules out +Y as the up direction, so +Z is given instead and becomes
    // the top of the map.
    mapCamera.GetTransform().SetRotation(Core::MathUtil::LookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
    auto& map = mapCamera.AddComponent<Camera::Camera>();
    map.Orthographic = true;
    map.OrthographicSize = 14.0f;
    // Leaves out the particles that AddEffects puts on EffectsLayer.
    map.CullingMask = ~(1u << EffectsLayer);
    map.Clear = Camera::ClearMode::SolidColor;
    map.Background = Scene::Color(0.1f, 0.14f, 0.12f);
    // A raw pointer, valid for the camera's whole life because _minimap is a member and is
    // released only after the destructor body has destroyed the cameras.
    map.TargetTexture = _minimap.get();
    map.TargetSize = {256.0f, 256.0f};
    map.Depth = -1.0f;
    _roots.push_back(&mapCamera);

    // The 10 by 10 plane scaled by 8 covers 80 by 80 units, from z = -30 to 50, so it also reaches
    // under the main camera at z = -11.
    _roots.push_back(&Shape("Ground", "Plane", {0.36f, 0.56f, 0.3f, 1.0f}, {0.0f, 0.0f, 10.0f}, {8.0f, 1.0f, 8.0f}));
    // A unit cube scaled to 1.6 has a half height of 0.8, the y of CentrePosition, so it rests on
    // the ground. Change the two together.
    _centre = &Shape("Centre", "Cube", CentreColour, CentrePosition, glm::vec3(1.6f));
    _roots.push_back(_centre);
    // Each height below puts the shape on the ground: cylinder and capsule are 2 tall about their
    // middle, so y = 1; the orb's diameter is 1.2, so y = 0.6; the cone's origin is at its base,
    // so y = 0.
    _roots.push_back(&Shape("Tower", "Cylinder", {0.2f, 0.4f, 0.95f, 1.0f}, {-4.5f, 1.0f, 2.0f}, glm::vec3(1.0f)));
    _roots.push_back(&Shape("Hero", "Capsule", {0.95f, 0.8f, 0.2f, 1.0f}, {4.5f, 1.0f, 1.5f}, glm::vec3(1.0f)));
    _roots.push_back(&Shape("Orb", "Sphere", {0.92f, 0.92f, 0.92f, 1.0f}, {-2.4f, 0.6f, -3.0f}, glm::vec3(1.2f)));
    _roots.push_back(&Shape("Spike", "Cone", {0.6f, 0.3f, 0.85f, 1.0f}, {2.6f, 0.0f, -3.2f}, glm::vec3(1.4f)));
    // A 5 by 5 plane round the hero's feet, raised by 0.05 so that it does not lie in the same
    // plane as the ground and flicker against it.
    GameObject& bubble = Shape("Bubble", "Plane", {0.4f, 0.8f, 1.0f, 0.9f}, {4.5f, 0.05f, 1.5f}, glm::vec3(0.5f),
                               ShaderKind::Bubble);
    bubble.GetComponent<MeshRenderer>()->SetFloat("_Bubble_Size", 5.0f);
    _roots.push_back(&bubble);
    // A flattened sphere 3 units wide at y = 3, above the cube's top at 1.6, so from overhead it
    // covers the cube.
    GameObject& marker = Shape("Minimap Marker", "Sphere", MarkerColour, {0.0f, 3.0f, 0.0f}, {3.0f, 0.2f, 3.0f},
                               ShaderKind::Unlit);
    marker.SetLayer(MinimapOnlyLayer);
    _roots.push_back(&marker);

    // A road that bends behind the centre shape, two thirds walked.
    std::array<glm::vec3, 24> path{};
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Dividing by size - 1 makes t reach exactly 1 at the last point, so the road runs the
        // full way from (-13, 0, 4.5) to about (13, 0, 6.5).
        const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
        path[i] = {-13.0f + 26.0f * t, 0.0f, 4.5f - 6.0f * std::sin(t * 3.14159f) + 2.0f * t};
    }
    GameObject& road = GameObject::Create("Road");
    auto& roadRenderer = road.AddComponent<MeshRenderer>();
    roadRenderer.SetMesh(std::make_shared<const Mesh>(RoadMeshBuilder::Build(path, 2.2f)));
    roadRenderer.SetSharedMaterial(std::make_shared<const Material>(ShaderKind::Lit, glm::vec4(0.45f, 0.42f, 0.4f, 1.0f)));
    roadRenderer.SetFloat("_Progress", 0.55f);
    roadRenderer.SetColour("_ProgressColor", {0.95f, 0.55f, 0.15f, 1.0f});
    roadRenderer.SetVector("_Tiling", {4.0f, 1.0f, 0.0f, 0.0f});
    _roots.push_back(&road);

    // The tower's beam on the centre shape.
    GameObject& beam = GameObject::Create("Beam");
    auto& line = beam.AddComponent<Anim::LineRenderer>();
    // Starts 0.1 above the tower's top and ends inside the cube, so the far tip is hidden in it.
    line.SetPositions({{-4.5f, 2.1f, 2.0f}, {0.0f, 1.4f, 0.0f}});
    line.StartWidth = 0.14f;
    line.EndWidth = 0.08f;
    line.StartColour = Scene::Color(0.3f, 1.0f, 1.0f, 0.9f);
    line.EndColour = Scene::Color(0.8f, 1.0f, 1.0f, 0.9f);
    _roots.push_back(&beam);

    GameObject& canvasObject = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
    auto& canvas = canvasObject.AddComponent<Ui::Canvas>();
    canvas.Scaler.ReferenceResolution = {1280.0f, 720.0f};
    // Matching fully on height makes the UI scale height / 720 whatever the width, the same factor
    // that ExpectedLayout uses.
    canvas.Scaler.MatchWidthOrHeight = 1.0f;
    _roots.push_back(&canvasObject);

    // Anchored positions grow upwards, so hanging from a top edge takes a negative y.
    GameObject& header = Rect("Header", canvasObject, {0, 1}, {0, 1}, {0, 1}, {Margin, -Margin}, {520, 40});
    Label(header, "orv render test", 28.0f, true, glm::vec4(1.0f));

    // The frame is 230 wide and reaches 5 units into the margin; the picture inside is 10 smaller
    // and centred. That leaves a 5 unit border and puts the 220 wide picture exactly at the
    // margin.
    GameObject& frame = Rect("Minimap Frame", canvasObject, {1, 1}, {1, 1}, {1, 1}, {-Margin + 5, -Margin + 5}, {230, 230});
    Fill(frame, {0.05f, 0.05f, 0.08f, 1.0f});
    GameObject& minimap = Rect("Minimap", frame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10});
    Fill(minimap, glm::vec4(1.0f)).RenderTarget = MinimapTarget;

    _panel = &Rect("Panel", canvasObject, {0, 0}, {0, 0}, {0, 0}, {Margin, Margin}, {430, 190});
    Fill(*_panel, PanelColour);
    _panel->AddComponent<Ui::RectMask>();
    GameObject& badge = Rect("Badge", *_panel, {0, 1}, {0, 1}, {0, 1}, {20, -18}, {110, 110});
    Fill(badge, glm::vec4(1.0f), "Sprites/RenderTest/Badge");
    // Starts 150 from the left and is 260 wide, which leaves 20 free at the panel's right edge.
    GameObject& title = Rect("Title", *_panel, {0, 1}, {1, 1}, {0, 1}, {150, -26}, {-170, 44});
    Label(title, "Nexus", 34.0f, true, glm::vec4(1.0f));
    GameObject& caption = Rect("Caption", *_panel, {0, 1}, {1, 1}, {0, 1}, {150, -78}, {-170, 32});
    Label(caption, "Wave 3 of 10", 22.0f, false, {0.8f, 0.85f, 0.95f, 1.0f});

    GameObject& sliderObject = Rect("Slider", *_panel, {0, 0}, {1, 0}, {0.5f, 0}, {0, 26}, {-48, 14});
    GameObject& track = Rect("Background", sliderObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Fill(track, {0.25f, 0.27f, 0.35f, 1.0f});
    GameObject& fill = Rect("Fill", sliderObject, {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    Fill(fill, SliderFillColour);
    GameObject& handleArea = Rect("Handle Slide Area", sliderObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Stretched vertically over the 14 high track with 16 added, so the handle is a 30 by 30
    // square.
    GameObject& handle = Rect("Handle", handleArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {30, 16});
    Fill(handle, {0.95f, 0.95f, 0.95f, 1.0f});
    auto& slider = sliderObject.AddComponent<Ui::Slider>();
    slider.FillRect = fill.GetRectTransform();
    slider.HandleRect = handle.GetRectTransform();
    // Set after both rects are assigned, so the slider already has its fill and handle when it
    // gets its value.
    slider.SetValueWithoutNotify(SliderValue);

    // Gives the cube its starting turn of 30 degrees; _centre must be set by now.
    Animate(0.0);
}

RenderTestScene::~RenderTestScene()
{
    // The name is withdrawn first, while the texture still exists. This uses _assets, so the
    // RenderAssets object must outlive the scene.
    _assets.SetRenderTarget(MinimapTarget, nullptr);
    for (GameObject* root : _roots) {
        GameObject::DestroyImmediate(root);
    }
}

// Rectangles are in pixels from the top-left with y pointing down, so the constructor's upward
// offsets change sign. At 1920x1080 the scale is 1.5: the panel is 645 by 285 and the title 390
// wide.
RenderTestScene::Layout RenderTestScene::ExpectedLayout(glm::ivec2 size)
{
    Layout layout;
    const float s = static_cast<float>(size.y) / 720.0f;
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    layout.Scale = s;
    const float margin = Margin * s;
    layout.Header = {margin, margin, 520.0f * s, 40.0f * s};
    layout.Panel = {margin, h - margin - 190.0f * s, 430.0f * s, 190.0f * s};
    const UiRect& p = layout.Panel;
    layout.Badge = {p.X + 20.0f * s, p.Y + 18.0f * s, 110.0f * s, 110.0f * s};
    layout.Title = {p.X + 150.0f * s, p.Y + 26.0f * s, p.Width - 170.0f * s, 44.0f * s};
    layout.Caption = {p.X + 150.0f * s, p.Y + 78.0f * s, layout.Title.Width, 32.0f * s};
    // The track's bottom is 26 above the panel's and it is 14 high, so its top lies 40 above the
    // panel's bottom.
    layout.SliderTrack = {p.X + 24.0f * s, p.Y + p.Height - 40.0f * s, p.Width - 48.0f * s, 14.0f * s};
    const float map = 220.0f * s;
    layout.Minimap = {w - margin - map, margin, map, map};
    return layout;
}

void RenderTestScene::Animate(double seconds)
{
    // The remainder is taken in double before narrowing, so the turn stays smooth after a long
    // run. The angle depends on the time alone: at 20 seconds 400 becomes 40, and the cube stands
    // at 70 degrees.
    const float spin = static_cast<float>(std::fmod(seconds * 20.0, 360.0));
    _centre->GetTransform().SetRotation(Core::MathUtil::Euler(0.0f, 30.0f + spin, 0.0f));
}

void RenderTestScene::AddEffects(RenderFrame& frame, glm::ivec2 size, double seconds) const
{
    const float s = static_cast<float>(size.y) / 720.0f;
    // Spaces 14 particles evenly on a circle of radius 1.7 round the centre shape, turning one
    // radian per second. The tripled angle makes three waves round the ring, with heights from 2.2
    // to 2.6. The count also appears in the division below and must match.
    for (int i = 0; i < 14; ++i) {
        const float angle = static_cast<float>(i) / 14.0f * 6.2832f + static_cast<float>(seconds);
        frame.Particles.push_back(ParticleDraw{{1.7f * std::cos(angle), 2.4f + 0.2f * std::sin(angle * 3.0f),
                                                1.7f * std::sin(angle)},
                                               0.45f, {1.0f, 0.7f, 0.2f, 0.85f}, EffectsLayer});
    }
    // This goes straight into the frame's UI list, not through the canvas, so its size and font
    // are scaled by hand; at 1080 pixels high the font size is 36.
    UiText& label = frame.Ui.AddText("Tower", UiRect{0.0f, 0.0f, 160.0f * s, 36.0f * s});
    label.WorldSpace = true;
    // Directly over the tower, 0.9 above its top.
    label.WorldPosition = {-4.5f, 2.9f, 2.0f};
    label.FontSize = static_cast<int>(std::lround(24.0f * s));
    label.Align = TextAlign::Centre;
    label.VerticalAlign = TextVerticalAlign::Middle;
}

} // namespace Engine::Render
