/*
 * Walks the line renderers, then the particle systems, that the scene manager finds and hands the
 * enabled, non-empty ones to the frame as lines and particle draws.
 */
#include "engine/render/EffectDraws.h"

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace Engine::Render {

using Anim::LineRenderer;
using Anim::Particle;
using Anim::ParticleSystem;

void CollectEffectDraws(RenderFrame& frame)
{
    for (const LineRenderer* line : Scene::SceneManager::FindObjectsOfType<LineRenderer>()) {
        // One point makes no segment, so a line needs at least two.
        if (!line->Enabled() || line->PositionCount() < 2) {
            continue;
        }
        const auto points = line->WorldPositions();
        // The line is passed on with one colour, so its two end colours are averaged: red (1, 0,
        // 0, 1) to blue (0, 0, 1, 1) gives (0.5, 0, 0.5, 1). The width takes the larger end
        // instead, so 0 to 2 becomes 2.
        const Scene::Color mid{(line->StartColour.r + line->EndColour.r) * 0.5f, (line->StartColour.g + line->EndColour.g) * 0.5f,
                               (line->StartColour.b + line->EndColour.b) * 0.5f, (line->StartColour.a + line->EndColour.a) * 0.5f};
        frame.AddLine(points, std::max(line->StartWidth, line->EndWidth), mid.ToVec4(), line->GetGameObject().Layer(),
                      line->Loop);
    }
    std::vector<Particle> particles;
    for (const ParticleSystem* system : Scene::SceneManager::FindObjectsOfType<ParticleSystem>()) {
        if (!system->Enabled() || system->ParticleCount() == 0) {
            continue;
        }
        system->GetParticles(particles);
        for (const Particle& particle : particles) {
            Render::ParticleDraw draw;
            draw.Position = particle.Position;
            // Size comes from the particle, colour and layer from its system, so the draws of one
            // system differ only in position and size.
            draw.Size = particle.StartSize;
            draw.Colour = system->StartColour.ToVec4();
            draw.Layer = system->GetGameObject().Layer();
            frame.Particles.push_back(draw);
        }
    }
}

} // namespace Engine::Render
