#include "engine/render/SceneRenderer.h"

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/camera/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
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
    CollectEffects(frame);
    if (ui != nullptr) {
        CollectUi(frame, glm::vec2(screenSize), *ui);
    }
}

void SceneRenderer::CollectEffects(RenderFrame& frame)
{
    // A walk over the objects: the effect components keep no list of their own.
    for (Scene::GameObject* object : Scene::SceneManager::AllObjects()) {
        if (object == nullptr || !object->ActiveInHierarchy()) {
            continue;
        }
        const int layer = object->Layer();
        if (const auto* line = object->GetComponent<Anim::LineRenderer>(); line != nullptr && line->Enabled() &&
                                                                           line->PositionCount() >= 2) {
            const glm::mat4 toWorld = line->GetTransform().LocalToWorldMatrix();
            _points.clear();
            for (const glm::vec3& point : line->Positions()) {
                _points.push_back(line->UseWorldSpace ? point : glm::vec3(toWorld * glm::vec4(point, 1.0f)));
            }
            frame.AddLine(_points, line->StartWidth, line->StartColour.ToVec4(), layer, line->Loop);
            frame.Lines.back().EndWidth = line->EndWidth;
            frame.Lines.back().EndColour = line->EndColour.ToVec4();
        }
        if (const auto* system = object->GetComponent<Anim::ParticleSystem>();
            system != nullptr && system->Enabled() && system->ParticleCount() > 0) {
            system->GetParticles(_particles);
            for (const Anim::Particle& particle : _particles) {
                if (particle.RemainingLifetime <= 0.0f) {
                    continue;
                }
                // Particles fade out over their life.
                const float life = particle.StartLifetime > 0.0f ? particle.RemainingLifetime / particle.StartLifetime : 1.0f;
                if (system->RenderMode == Anim::ParticleRenderMode::Mesh && system->Mesh) {
                    glm::mat4 model = glm::translate(glm::mat4(1.0f), particle.Position);
                    model = glm::scale(model, glm::vec3(particle.StartSize));
                    frame.Meshes.push_back(MeshDraw{system->Mesh.get(), &_particleMaterial, model, layer});
                } else {
                    frame.Particles.push_back(ParticleDraw{particle.Position, particle.StartSize,
                                                           {1.0f, 0.95f, 0.85f, std::clamp(life, 0.0f, 1.0f)}, layer});
                }
            }
        }
    }
}

void SceneRenderer::CollectUi(RenderFrame& frame, glm::vec2 screen, const UI::UiSystem& ui)
{
    UI::UiRenderSources sources;
    sources.Sprite = [this](std::string_view address) { return _assets.LoadSprite(address).get(); };
    sources.RenderTarget = [this](std::string_view name) -> const Texture* { return _assets.RenderTarget(name); };
    UI::WriteRenderUi(ui.DrawList(), screen, sources, frame.Ui);
}

} // namespace Engine::Render
