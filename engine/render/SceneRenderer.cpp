/*
 * Gathers one frame's drawing work from the live scene and the UI. Collect empties the frame, then
 * adds cameras, mesh renderers, effects and finally UI, so later stages append to the same lists.
 * Meshes, materials and sprites named by address are resolved through the shared asset store on
 * the way. The frame holds plain pointers to several of these, and to this object's particle
 * material, so they must outlive the drawing of the frame.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Render {

namespace {

// Skybox and SolidColor both come out as a colour clear; the return after the switch covers a
// value outside the four modes.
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

// Reads the alignment as a cell in a 3 by 3 grid, row by row from the top left. Value 5 gives 5 %
// 3 = 2, right, and 5 / 3 = 1, middle. The order of the enumerators must therefore stay as it is.
void AlignmentOf(Ui::TextAlignment alignment, TextAlign& horizontal, TextVerticalAlign& vertical)
{
    const int index = static_cast<int>(alignment);
    horizontal = index % 3 == 0 ? TextAlign::Left : index % 3 == 1 ? TextAlign::Centre : TextAlign::Right;
    vertical = index / 3 == 0 ? TextVerticalAlign::Top : index / 3 == 1 ? TextVerticalAlign::Middle
                                                                         : TextVerticalAlign::Bottom;
}

} // namespace

void SceneRenderer::Collect(RenderFrame& frame, glm::ivec2 screenSize, const Ui::UiSystem* ui)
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
        // The loaded mesh is stored on the renderer, so later frames find it and skip the lookup.
        // A mesh already set takes precedence over the address. The material below works the same
        // way.
        if (renderer->GetMesh() == nullptr && !renderer->MeshAddress.Empty()) {
            renderer->SetMesh(_assets.LoadMesh(renderer->MeshAddress.Address));
        }
        if (renderer->MaterialInUse() == nullptr && !renderer->MaterialAddress.Empty()) {
            renderer->SetSharedMaterial(_assets.LoadMaterial(renderer->MaterialAddress.Address));
        }
        const Mesh* mesh = renderer->GetMesh();
        const Material* material = renderer->MaterialInUse();
        // A draw needs both parts; a renderer lacking either is left out of this frame and looked
        // at again in the next.
        if (mesh == nullptr || material == nullptr) {
            continue;
        }
        frame.Meshes.push_back(MeshDraw{mesh, material, renderer->GetTransform().LocalToWorldMatrix(),
                                        renderer->GetGameObject().Layer()});
    }
    CollectEffects(frame);
    if (ui != nullptr) {
        CollectUi(frame, glm::vec2(screenSize), *ui);
    }
}

// Adds line renderers and particle systems to a frame that already holds the mesh draws. The two
// member vectors are scratch space reused from object to object, so their contents mean nothing
// after the call.
void SceneRenderer::CollectEffects(RenderFrame& frame)
{
    // A walk over the objects: the effect components keep no list of their own.
    for (Scene::GameObject* object : Scene::SceneManager::AllObjects()) {
        if (object == nullptr || !object->ActiveInHierarchy()) {
            continue;
        }
        const int layer = object->Layer();
        // A line needs two points to have a direction. The enabled flag is tested here because the
        // walk above looks only at whether the object is active.
        if (const auto* line = object->GetComponent<Anim::LineRenderer>(); line != nullptr && line->Enabled() &&
                                                                           line->PositionCount() >= 2) {
            const glm::mat4 toWorld = line->GetTransform().LocalToWorldMatrix();
            _points.clear();
            for (const glm::vec3& point : line->Positions()) {
                // The frame takes world positions, so local points go through the object's matrix,
                // with w = 1 to include its translation.
                _points.push_back(line->UseWorldSpace ? point : glm::vec3(toWorld * glm::vec4(point, 1.0f)));
            }
            // AddLine takes one width and one colour for the line; the far end's values are then
            // written to the line just added. Nothing may be appended to Lines between these
            // statements.
            frame.AddLine(_points, line->StartWidth, line->StartColour.ToVec4(), layer, line->Loop);
            frame.Lines.back().EndWidth = line->EndWidth;
            frame.Lines.back().EndColour = line->EndColour.ToVec4();
        }
        if (const auto* system = object->GetComponent<Anim::ParticleSystem>();
            system != nullptr && system->Enabled() && system->ParticleCount() > 0) {
            system->GetParticles(_particles);
            for (const Anim::Particle& particle : _particles) {
                // Dead particles can still be in the list and are passed over.
                if (particle.RemainingLifetime <= 0.0f) {
                    continue;
                }
                // Particles fade out over their life.
                const float life = particle.StartLifetime > 0.0f ? particle.RemainingLifetime / particle.StartLifetime : 1.0f;
                // Mesh mode without a mesh falls through to a billboard.
                if (system->RenderMode == Anim::ParticleRenderMode::Mesh && system->Mesh) {
                    // The vertex is scaled first and moved second, so the size does not stretch
                    // the position. The particle's rotation is not applied.
                    glm::mat4 model = glm::translate(glm::mat4(1.0f), particle.Position);
                    model = glm::scale(model, glm::vec3(particle.StartSize));
                    frame.Meshes.push_back(MeshDraw{system->Mesh.get(), &_particleMaterial, model, layer});
                } else {
                    glm::vec4 colour = system->StartColour.ToVec4();
                    // Only the alpha fades: a particle with 0.5 of its 2 seconds left is drawn at
                    // a quarter of the start colour's alpha. Mesh particles do not fade.
                    colour.w *= std::clamp(life, 0.0f, 1.0f);
                    frame.Particles.push_back(ParticleDraw{particle.Position, particle.StartSize, colour, layer});
                }
            }
        }
    }
}

// Converts the UI's draw list item by item, keeping its order. The vertical flip measures a
// rectangle's top edge from the top of the screen: on a 720 pixel high screen, Y 20 with height 50
// becomes 720 - 70 = 650. World-space layers skip the flip and clipping, and of their items only
// texts are drawn.
void SceneRenderer::CollectUi(RenderFrame& frame, glm::vec2 screen, const Ui::UiSystem& ui)
{
    const Ui::UiDrawList& list = ui.DrawList();
    UiDrawList& out = frame.Ui;
    // The UI works in pixels from the bottom-left; the renderer's UI from the top-left.
    const auto flip = [&](const Ui::UiRect& r) { return UiRect{r.X, screen.y - (r.Y + r.Height), r.Width, r.Height}; };
    // Remembers the last clip added, so a run of items under the same mask shares one entry; -1
    // means there is none to share.
    int lastClip = -1;
    Ui::UiRect lastClipRect;
    for (const Ui::UiDrawLayer& layer : list.Layers) {
        const bool world = layer.Mode == Ui::CanvasRenderMode::WorldSpace;
        // Layers come in draw order; their rank is the sort order.
        const int sortOrder = static_cast<int>(&layer - list.Layers.data());
        // The second bound guards against a layer that claims more items than the list holds.
        for (std::size_t i = layer.FirstItem; i < layer.FirstItem + layer.ItemCount && i < list.Items.size(); ++i) {
            const Ui::UiDrawItem& item = list.Items[i];
            int clip = -1;
            if (item.Clipped && !world) {
                if (lastClip < 0 || !(lastClipRect == item.Clip)) {
                    lastClip = out.AddClip(flip(item.Clip));
                    lastClipRect = item.Clip;
                }
                clip = lastClip;
            }
            // An outline is a copy in the outline's colour, shifted and drawn underneath.
            const glm::vec2 outlineShift = item.OutlineDistance * item.Scale;
            if (const Ui::Image* image = item.AsImage()) {
                if (world) {
                    continue;
                }
                UiQuad quad;
                quad.Rect = flip(item.Rect);
                quad.Colour = item.Color;
                // A render target wins over a sprite. With neither named, the quad keeps its
                // default sprite.
                if (!image->RenderTarget.empty()) {
                    quad.Sprite = _assets.RenderTarget(image->RenderTarget);
                } else if (!image->Sprite.Empty()) {
                    const auto sprite = _assets.LoadSprite(image->Sprite.Address);
                    quad.Sprite = sprite.get();
                    // A sprite that was named but did not load drops the whole image, its outline
                    // included, instead of drawing a plain coloured box.
                    if (sprite == nullptr) {
                        continue;
                    }
                }
                // Other image types leave the quad's fill settings at their defaults.
                if (image->Type == Ui::ImageType::Filled) {
                    switch (image->Fill) {
                    case Ui::FillMethod::Horizontal: quad.Fill = UiFill::Horizontal; break;
                    case Ui::FillMethod::Vertical: quad.Fill = UiFill::Vertical; break;
                    case Ui::FillMethod::Radial90: quad.Fill = UiFill::Radial90; break;
                    case Ui::FillMethod::Radial180: quad.Fill = UiFill::Radial180; break;
                    case Ui::FillMethod::Radial360: quad.Fill = UiFill::Radial360; break;
                    }
                    quad.FillAmount = image->FillAmount();
                    quad.FillOrigin = image->FillOrigin;
                    quad.FillClockwise = image->FillClockwise;
                }
                if (item.HasOutline) {
                    UiQuad shadow = quad;
                    shadow.Rect.X += outlineShift.x;
                    // The shift counts Y upwards while the flipped rectangle counts it downwards,
                    // hence the minus: a shift of (2, -2) moves the copy 2 right and 2 down.
                    shadow.Rect.Y -= outlineShift.y;
                    shadow.Colour = item.OutlineColor;
                    // The outline shares the quad's sort order, so it must be added first to lie
                    // underneath.
                    out.AddQuad(shadow, sortOrder, 1.0f, clip);
                }
                out.AddQuad(quad, sortOrder, 1.0f, clip);
            } else if (const Ui::Text* text = item.AsText()) {
                // The text is laid out in unscaled canvas units: a 300 by 60 rectangle at scale
                // 1.5 gives 200 by 40. The lower limit avoids dividing by a zero scale.
                const glm::vec2 localSize = item.Rect.Size() / glm::max(item.Scale, glm::vec2(1e-6f));
                std::string shown = text->DisplayText(localSize, item.FontSize);
                // Tags are removed after the display text is worked out, so the renderer receives
                // plain characters in a single colour.
                if (text->RichText) {
                    shown = Ui::RichText::StripTags(shown);
                }
                // A size of 24 at scale 1.5 becomes 36 pixels; a world-space text keeps its
                // unscaled size.
                const float pixels = item.FontSize * (world ? 1.0f : item.Scale.y);
                if (shown.empty() || pixels < 1.0f) {
                    continue;
                }
                int textClip = clip;
                if (text->Overflow == Ui::TextOverflow::Truncate && !world) {
                    // Cut at its rectangle, inside any mask it already has.
                    textClip = out.AddClip(flip(item.Clipped ? item.Clip.Intersect(item.Rect) : item.Rect));
                    // Forgets the shared clip, so the next masked item adds its own rectangle
                    // again.
                    lastClip = -1;
                }
                // Adds one copy of the text; it runs once for the outline and once for the text
                // itself, with the same wrapping, font and clip.
                const auto write = [&](glm::vec2 shift, const glm::vec4& colour) {
                    // A world-space text has its rectangle at the origin, because its place comes
                    // from WorldPosition; the outline's shift still shows in the rectangle.
                    UiRect rect = world ? UiRect{0, 0, item.Rect.Width, item.Rect.Height} : flip(item.Rect);
                    rect.X += shift.x;
                    rect.Y -= shift.y;
                    UiText& drawn = out.AddText(shown, rect, sortOrder, 1.0f, textClip);
                    drawn.Colour = colour;
                    // Fonts come in whole pixel sizes. A fitted size rounds down: rounding up would draw it
                    // wider than the box it was fitted to, and a wrapping text would break a line early.
                    drawn.FontSize = static_cast<int>(text->BestFit ? std::floor(pixels) : std::lround(pixels));
                    drawn.Bold = text->Bold;
                    drawn.Font = text->Font->Address;
                    drawn.Wrap = text->WordWrap;
                    AlignmentOf(text->Alignment, drawn.Align, drawn.VerticalAlign);
                    if (world) {
                        const glm::vec2 centre = item.Rect.Center();
                        drawn.WorldSpace = true;
                        // The canvas matrix takes the rectangle's centre, lying in the canvas
                        // plane at z = 0, into the world.
                        drawn.WorldPosition = glm::vec3(layer.CanvasToWorld * glm::vec4(centre.x, centre.y, 0.0f, 1.0f));
                    }
                };
                if (item.HasOutline) {
                    write(outlineShift, item.OutlineColor);
                }
                write({0.0f, 0.0f}, item.Color);
            }
        }
    }
}

} // namespace Engine::Render
