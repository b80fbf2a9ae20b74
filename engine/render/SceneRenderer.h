#pragma once

#include "engine/anim/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

#include <vector>

#include <glm/vec2.hpp>

namespace Engine::Ui {
class UiSystem;
}


namespace Engine::Render {

class RenderAssets;

// Turns the running scene into a RenderFrame: every enabled camera (its transform, lens, mask, clear and
// target), every enabled mesh renderer (meshes and materials resolved by address on first draw), and the
// UI system's draw list, converted to the renderer's top-left pixels; line renderers as ribbons and
// particle systems as billboards (or their mesh). More may be added to the frame after Collect.
class SceneRenderer {
public:
    explicit SceneRenderer(RenderAssets& assets) : _assets(assets) {}

    // Clears `frame` and fills it for a drawable of `screenSize` pixels; `ui` may be nullptr.
    void Collect(RenderFrame& frame, glm::ivec2 screenSize, const Ui::UiSystem* ui);

private:
    RenderAssets& _assets;
    std::vector<Anim::Particle> _particles;
    std::vector<glm::vec3> _points;
    Material _particleMaterial{ShaderKind::Unlit};

    void CollectEffects(RenderFrame& frame);

    void CollectUi(RenderFrame& frame, glm::vec2 screen, const Ui::UiSystem& ui);
};

} // namespace Engine::Render
