#include "engine/render/SceneRenderer.h"

#include "engine/camera/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace Engine::Render {

namespace {

CameraClear ClearOf(Camera::ClearMode mode)
{
    switch (mode) {
    case Camera::ClearMode::Skybox:
    case Camera::ClearMode::SolidColor: return CameraClear::Colour;
    case Camera::ClearMode::DepthOnly: return CameraClear::DepthOnly;
    case Camera::ClearMode::Nothing: return CameraClear::Nothing;
    }
    return CameraClear::Colour;
}

void AlignmentOf(UI::TextAlignment alignment, TextAlign& horizontal, TextVerticalAlign& vertical)
{
    const int index = static_cast<int>(alignment);
    horizontal = index % 3 == 0 ? TextAlign::Left : index % 3 == 1 ? TextAlign::Centre : TextAlign::Right;
    vertical = index / 3 == 0 ? TextVerticalAlign::Top : index / 3 == 1 ? TextVerticalAlign::Middle
                                                                         : TextVerticalAlign::Bottom;
}

} // namespace

void SceneRenderer::Collect(RenderFrame& frame, glm::ivec2 screenSize, const UI::UiSystem* ui)
{
    frame.Clear();
    for (const Camera::Camera* camera : Camera::Camera::AllCameras()) {
        if (!camera->IsActiveAndEnabled()) {
            continue;
        }
        const Scene::Transform& transform = camera->GetTransform();
        RenderCamera view;
        view.Position = transform.Position();
        view.Rotation = transform.Rotation();
        view.Orthographic = camera->Orthographic;
        view.FieldOfView = camera->FieldOfView;
        view.OrthographicSize = camera->OrthographicSize;
        view.NearClip = camera->NearClip;
        view.FarClip = camera->FarClip;
        view.CullingMask = camera->CullingMask;
        view.Clear = ClearOf(camera->Clear);
        view.ClearColour = camera->Background.ToVec4();
        view.Target = camera->TargetTexture;
        view.Viewport = camera->Rect;
        view.Depth = camera->Depth;
        frame.Cameras.push_back(view);
    }
    for (MeshRenderer* renderer : MeshRenderer::EnabledRenderers()) {
        if (renderer->GetMesh() == nullptr && !renderer->MeshAddress.Empty()) {
            renderer->SetMesh(_assets.LoadMesh(renderer->MeshAddress.Address));
        }
        if (renderer->MaterialInUse() == nullptr && !renderer->MaterialAddress.Empty()) {
            renderer->SetSharedMaterial(_assets.LoadMaterial(renderer->MaterialAddress.Address));
        }
        const Mesh* mesh = renderer->GetMesh();
        const Material* material = renderer->MaterialInUse();
        if (mesh == nullptr || material == nullptr) {
            continue;
        }
        frame.Meshes.push_back(MeshDraw{mesh, material, renderer->GetTransform().LocalToWorldMatrix(),
                                        renderer->GetGameObject().Layer()});
    }
    if (ui != nullptr) {
        CollectUi(frame, glm::vec2(screenSize), *ui);
    }
}

void SceneRenderer::CollectUi(RenderFrame& frame, glm::vec2 screen, const UI::UiSystem& ui)
{
    const UI::UiDrawList& list = ui.DrawList();
    UiDrawList& out = frame.Ui;
    // The UI works in pixels from the bottom-left; the renderer's UI from the top-left.
    const auto flip = [&](const UI::UiRect& r) { return UiRect{r.X, screen.y - (r.Y + r.Height), r.Width, r.Height}; };
    int lastClip = -1;
    UI::UiRect lastClipRect;
    for (const UI::UiDrawLayer& layer : list.Layers) {
        const bool world = layer.Mode == UI::CanvasRenderMode::WorldSpace;
        for (std::size_t i = layer.FirstItem; i < layer.FirstItem + layer.ItemCount && i < list.Items.size(); ++i) {
            const UI::UiDrawItem& item = list.Items[i];
            int clip = -1;
            if (item.Clipped && !world) {
                if (lastClip < 0 || !(lastClipRect == item.Clip)) {
                    lastClip = out.AddClip(flip(item.Clip));
                    lastClipRect = item.Clip;
                }
                clip = lastClip;
            }
            if (const UI::Image* image = item.AsImage()) {
                if (world) {
                    continue;
                }
                UiQuad quad;
                quad.Rect = flip(item.Rect);
                quad.Colour = item.Color;
                if (!image->RenderTarget.empty()) {
                    quad.Sprite = _assets.RenderTarget(image->RenderTarget);
                } else if (!image->Sprite.Empty()) {
                    const auto sprite = _assets.LoadSprite(image->Sprite.Address);
                    quad.Sprite = sprite.get();
                    if (sprite == nullptr) {
                        continue;
                    }
                }
                if (image->Type == UI::ImageType::Filled) {
                    switch (image->Fill) {
                    case UI::FillMethod::Horizontal: quad.Fill = UiFill::Horizontal; break;
                    case UI::FillMethod::Vertical: quad.Fill = UiFill::Vertical; break;
                    case UI::FillMethod::Radial90: quad.Fill = UiFill::Radial90; break;
                    case UI::FillMethod::Radial180: quad.Fill = UiFill::Radial180; break;
                    case UI::FillMethod::Radial360: quad.Fill = UiFill::Radial360; break;
                    }
                    quad.FillAmount = image->FillAmount();
                    quad.FillOrigin = image->FillOrigin;
                    quad.FillClockwise = image->FillClockwise;
                }
                out.AddQuad(quad, 0, 1.0f, clip);
            } else if (const UI::Text* text = item.AsText()) {
                const std::string visible = text->VisibleText();
                const float pixels = item.FontSize * (world ? 1.0f : item.Scale.y);
                if (visible.empty() || pixels < 1.0f) {
                    continue;
                }
                if (text->Overflow != UI::TextOverflow::Overflow && !world) {
                    // Cut at its rectangle, inside any mask it already has.
                    clip = out.AddClip(flip(item.Clipped ? item.Clip.Intersect(item.Rect) : item.Rect));
                    lastClip = -1;
                }
                UiText& drawn = out.AddText(visible, world ? UiRect{0, 0, item.Rect.Width, item.Rect.Height}
                                                           : flip(item.Rect),
                                            0, 1.0f, clip);
                drawn.Colour = item.Color;
                drawn.FontSize = static_cast<int>(std::lround(pixels));
                drawn.Bold = text->Bold;
                AlignmentOf(text->Alignment, drawn.Align, drawn.VerticalAlign);
                if (world) {
                    const glm::vec2 centre = item.Rect.Center();
                    drawn.WorldSpace = true;
                    drawn.WorldPosition = glm::vec3(layer.CanvasToWorld * glm::vec4(centre.x, centre.y, 0.0f, 1.0f));
                }
            }
        }
    }
}

} // namespace Engine::Render
