#include "engine/render/RenderTestScene.h"

#include "engine/core/MathUtil.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RoadMeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>

namespace Engine::Render {

namespace {

glm::mat4 Place(const glm::vec3& position, float yawDegrees, const glm::vec3& scale)
{
    glm::mat4 model = glm::translate(glm::mat4(1.0f), position);
    model = model * glm::mat4_cast(Core::MathUtil::Euler(0.0f, yawDegrees, 0.0f));
    return glm::scale(model, scale);
}

} // namespace

RenderTestScene::RenderTestScene(const std::string& assetsRoot)
    : _badge(std::make_shared<Texture>(Texture::FromFile(assetsRoot + "/Sprites/RenderTest/Badge.png"))),
      _minimap(std::make_shared<Texture>(Texture::RenderTarget(256, 256))),
      _cube(PrimitiveMeshes::Cube()),
      _sphere(PrimitiveMeshes::Sphere()),
      _cylinder(PrimitiveMeshes::Cylinder()),
      _capsule(PrimitiveMeshes::Capsule()),
      _plane(PrimitiveMeshes::Plane()),
      _cone(PrimitiveMeshes::Cone()),
      _ground(ShaderKind::Lit, {0.36f, 0.56f, 0.3f, 1.0f}),
      _centre(ShaderKind::Lit, CentreColour),
      _blue(ShaderKind::Lit, {0.2f, 0.4f, 0.95f, 1.0f}),
      _yellow(ShaderKind::Lit, {0.95f, 0.8f, 0.2f, 1.0f}),
      _white(ShaderKind::Lit, {0.92f, 0.92f, 0.92f, 1.0f}),
      _purple(ShaderKind::Lit, {0.6f, 0.3f, 0.85f, 1.0f}),
      _roadMaterial(ShaderKind::Lit, {0.45f, 0.42f, 0.4f, 1.0f}),
      _bubble(ShaderKind::Bubble, {0.4f, 0.8f, 1.0f, 0.9f}),
      _marker(ShaderKind::Unlit, {1.0f, 0.2f, 0.6f, 1.0f})
{
    // A road that bends behind the centre shape.
    std::array<glm::vec3, 24> path{};
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
        path[i] = {-13.0f + 26.0f * t, 0.0f, 4.5f - 6.0f * std::sin(t * 3.14159f) + 2.0f * t};
    }
    _road = RoadMeshBuilder::Build(path, 2.2f);
    _roadMaterial.SetFloat("_Progress", 0.55f);
    _roadMaterial.SetColour("_ProgressColor", {0.95f, 0.55f, 0.15f, 1.0f});
    _roadMaterial.SetVector("_Tiling", {4.0f, 1.0f, 0.0f, 0.0f});
    _bubble.SetFloat("_Bubble_Size", 5.0f);
}

RenderTestScene::Layout RenderTestScene::ComputeLayout(glm::ivec2 size)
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
    const float textX = layout.Badge.X + layout.Badge.Width + 20.0f * s;
    layout.Title = {textX, p.Y + 26.0f * s, p.X + p.Width - 20.0f * s - textX, 44.0f * s};
    layout.Caption = {textX, p.Y + 78.0f * s, layout.Title.Width, 32.0f * s};
    layout.SliderTrack = {p.X + 24.0f * s, p.Y + p.Height - 40.0f * s, p.Width - 48.0f * s, 14.0f * s};
    const float handle = 30.0f * s;
    layout.SliderHandle = {layout.SliderTrack.X + layout.SliderTrack.Width * SliderValue - handle * 0.5f,
                           layout.SliderTrack.Y + layout.SliderTrack.Height * 0.5f - handle * 0.5f, handle, handle};
    const float map = 220.0f * s;
    const float border = 5.0f * s;
    layout.Minimap = {w - margin - map, margin, map, map};
    layout.MinimapFrame = {layout.Minimap.X - border, layout.Minimap.Y - border, map + 2 * border, map + 2 * border};
    return layout;
}

void RenderTestScene::Build(RenderFrame& frame, glm::ivec2 size, double seconds)
{
    frame.Clear();
    const float spin = static_cast<float>(std::fmod(seconds * 20.0, 360.0));

    RenderCamera main;
    main.Position = {0.0f, 7.0f, -11.0f};
    const glm::vec3 target(0.0f, 0.8f, 0.0f);
    main.Rotation = Core::MathUtil::LookRotation(target - main.Position);
    main.FieldOfView = 50.0f;
    main.CullingMask = ~(1u << MinimapOnlyLayer);
    main.ClearColour = {0.45f, 0.65f, 0.9f, 1.0f};
    frame.Cameras.push_back(main);

    RenderCamera minimap;
    minimap.Position = {0.0f, 30.0f, 1.0f};
    minimap.Rotation = Core::MathUtil::LookRotation({0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    minimap.Orthographic = true;
    minimap.OrthographicSize = 14.0f;
    minimap.CullingMask = ~(1u << EffectsLayer);
    minimap.ClearColour = {0.1f, 0.14f, 0.12f, 1.0f};
    minimap.Target = _minimap.get();
    frame.Cameras.push_back(minimap);

    const auto draw = [&](const Mesh& mesh, const Material& material, const glm::mat4& model, int layer = 0) {
        frame.Meshes.push_back(MeshDraw{&mesh, &material, model, layer});
    };
    draw(_plane, _ground, Place({0.0f, 0.0f, 10.0f}, 0.0f, {8.0f, 1.0f, 8.0f}));
    draw(_road, _roadMaterial, glm::mat4(1.0f));
    draw(_cube, _centre, Place(target, 30.0f + spin, glm::vec3(1.6f)));
    draw(_cylinder, _blue, Place({-4.5f, 1.0f, 2.0f}, 0.0f, glm::vec3(1.0f)));
    draw(_capsule, _yellow, Place({4.5f, 1.0f, 1.5f}, 0.0f, glm::vec3(1.0f)));
    draw(_sphere, _white, Place({-2.4f, 0.6f, -3.0f}, 0.0f, glm::vec3(1.2f)));
    draw(_cone, _purple, Place({2.6f, 0.0f, -3.2f}, 0.0f, glm::vec3(1.4f)));
    draw(_plane, _bubble, Place({4.5f, 0.05f, 1.5f}, 0.0f, glm::vec3(0.5f)));
    // Seen only from above: the minimap's marker of the centre shape.
    draw(_sphere, _marker, Place({0.0f, 3.0f, 0.0f}, 0.0f, {3.0f, 0.2f, 3.0f}), MinimapOnlyLayer);

    const std::array<glm::vec3, 2> beam = {glm::vec3(-4.5f, 2.1f, 2.0f), glm::vec3(0.0f, 1.4f, 0.0f)};
    frame.AddLine(beam, 0.12f, {0.3f, 1.0f, 1.0f, 0.9f});
    for (int i = 0; i < 14; ++i) {
        const float angle = static_cast<float>(i) / 14.0f * 6.2832f + static_cast<float>(seconds);
        frame.Particles.push_back(ParticleDraw{{1.7f * std::cos(angle), 2.4f + 0.2f * std::sin(angle * 3.0f),
                                                1.7f * std::sin(angle)},
                                               0.45f, {1.0f, 0.7f, 0.2f, 0.85f}, EffectsLayer});
    }

    const Layout layout = ComputeLayout(size);
    const float s = layout.Scale;
    UiDrawList& ui = frame.Ui;
    UiText& header = ui.AddText("orv render test", layout.Header);
    header.FontSize = static_cast<int>(std::lround(28.0f * s));
    header.Bold = true;

    UiQuad quad;
    quad.Rect = layout.MinimapFrame;
    quad.Colour = {0.05f, 0.05f, 0.08f, 1.0f};
    ui.AddQuad(quad);
    quad = UiQuad{};
    quad.Rect = layout.Minimap;
    quad.Sprite = _minimap.get();
    ui.AddQuad(quad);

    quad = UiQuad{};
    quad.Rect = layout.Panel;
    quad.Colour = PanelColour;
    ui.AddQuad(quad, 1);
    const int panelClip = ui.AddClip(layout.Panel);
    quad = UiQuad{};
    quad.Rect = layout.Badge;
    quad.Sprite = _badge.get();
    ui.AddQuad(quad, 1, 1.0f, panelClip);
    UiText& title = ui.AddText("Nexus", layout.Title, 1, 1.0f, panelClip);
    title.FontSize = static_cast<int>(std::lround(34.0f * s));
    title.Bold = true;
    UiText& caption = ui.AddText("Wave 3 of 10", layout.Caption, 1, 1.0f, panelClip);
    caption.FontSize = static_cast<int>(std::lround(22.0f * s));
    caption.Colour = {0.8f, 0.85f, 0.95f, 1.0f};

    quad = UiQuad{};
    quad.Rect = layout.SliderTrack;
    quad.Colour = {0.25f, 0.27f, 0.35f, 1.0f};
    ui.AddQuad(quad, 1, 1.0f, panelClip);
    quad.Colour = SliderFillColour;
    quad.FillAmount = SliderValue;
    ui.AddQuad(quad, 1, 1.0f, panelClip);
    quad = UiQuad{};
    quad.Rect = layout.SliderHandle;
    quad.Colour = {0.95f, 0.95f, 0.95f, 1.0f};
    ui.AddQuad(quad, 1, 1.0f, panelClip);

    UiText& label = ui.AddText("Tower", UiRect{0.0f, 0.0f, 160.0f * s, 36.0f * s});
    label.WorldSpace = true;
    label.WorldPosition = {-4.5f, 2.9f, 2.0f};
    label.FontSize = static_cast<int>(std::lround(24.0f * s));
    label.Align = TextAlign::Centre;
    label.VerticalAlign = TextVerticalAlign::Middle;
}

} // namespace Engine::Render
