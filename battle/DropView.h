#pragma once

// A pile's scene view (pooled per template): a particle system that bursts into the pile's particles,
// rests with external forces off, then, switched on, lets force fields (the hero's magnet) pull them
// into the trigger collider given. Each particle that enters it is taken away at once and reported
// through CollectAction, once per particle, from the engine's particle update (outside the system runs).
// The particle system sits on the view's own object, where the engine delivers its trigger callback.

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine::Scene {
class Transform;
}

namespace Orv::Battle {

class DropView : public Engine::Scene::Component, public Engine::Anim::IParticleTriggerHandler {
public:
    std::function<void()> CollectAction;

    Engine::Anim::ParticleSystem* ParticleSystem() const { return _particleSystem.Get(); }

    // Starts a resting pile of `count` particles, all emitted at once: forces off, no trigger collider, the
    // particles left by an earlier use cleared. A mesh shows the particles as that mesh; without one they
    // keep the template's own look. The system holds at least `count` particles, so none is dropped.
    void InitParticles(int count, std::shared_ptr<const Engine::Render::Mesh> mesh);
    // The trigger module's first collider becomes the collider on `trigger`'s object (the hero), and force
    // fields start acting on the particles.
    void TurnOnForces(Engine::Scene::Transform& trigger);
    // Plays the particle system again.
    void Explode();

    void OnParticleTrigger() override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> _particleSystem;
    std::vector<Engine::Anim::Particle> _triggeredParticles;
    // The template's own look, for piles without a mesh of their own.
    Engine::Anim::ParticleRenderMode _templateRenderMode = Engine::Anim::ParticleRenderMode::Billboard;
    std::shared_ptr<const Engine::Render::Mesh> _templateMesh;
    bool _lookKept = false;

    void KeepTemplateLook();
};

} // namespace Orv::Battle
