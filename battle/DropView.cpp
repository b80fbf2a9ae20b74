/*
 * Plays one pile as a particle burst and reports the particles that enter the trigger. A use
 * begins with InitParticles, which resets what an earlier use left and starts the burst with no
 * pull; TurnOnForces then sets the trigger and lets force fields act. From then on
 * OnParticleTrigger removes entered particles and calls CollectAction once for each.
 */
#include "battle/DropView.h"

#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>
#include <stdexcept>

namespace Orv::Battle {

using Engine::Anim::ParticleBurst;
using Engine::Anim::ParticleTriggerEventType;

void DropView::Awake() { KeepTemplateLook(); }

void DropView::KeepTemplateLook()
{
    // Kept once only: after InitParticles has put in a resource's mesh, a second reading would
    // take that for the template's look.
    if (_lookKept) {
        return;
    }
    if (auto* system = _particleSystem.Get()) {
        _templateRenderMode = system->RenderMode;
        _templateMesh = system->Mesh;
        _lookKept = true;
    }
}

void DropView::InitParticles(int count, std::shared_ptr<const Engine::Render::Mesh> mesh)
{
    auto* system = _particleSystem.Get();
    if (system == nullptr) {
        throw std::runtime_error("[DropView] '" + GetGameObject().Name() + "': no particle system");
    }
    KeepTemplateLook();
    system->Stop(false, Engine::Anim::ParticleStopBehavior::StopEmittingAndClear);
    system->ExternalForcesEnabled = false;
    system->SetTriggerCollider(0, nullptr);
    system->EmissionEnabled = true;
    // The limit only grows; below count it would cut the burst and the pile would give less than
    // its amount.
    system->MaxParticles = std::max(system->MaxParticles, count);
    system->SetBursts({ParticleBurst{0.0f, count, 1, 0.01f}});
    if (mesh != nullptr) {
        system->RenderMode = Engine::Anim::ParticleRenderMode::Mesh;
        system->Mesh = std::move(mesh);
    } else {
        system->RenderMode = _templateRenderMode;
        system->Mesh = _templateMesh;
    }
    system->Play(false);
}

void DropView::TurnOnForces(Engine::Scene::Transform& trigger)
{
    if (auto* system = _particleSystem.Get()) {
        system->SetTriggerCollider(0, &trigger);
        system->ExternalForcesEnabled = true;
    }
}

void DropView::Explode()
{
    if (auto* system = _particleSystem.Get()) {
        system->Play(false);
    }
}

void DropView::OnParticleTrigger()
{
    auto* system = _particleSystem.Get();
    if (system == nullptr) {
        return;
    }
    const int entered = system->GetTriggerParticles(ParticleTriggerEventType::Enter, _triggeredParticles);
    for (auto& particle : _triggeredParticles) {
        // A negative lifetime ends the particle once the changed copies are written back below, so
        // it is not counted again.
        particle.RemainingLifetime = -1.0f;
    }
    system->SetTriggerParticles(ParticleTriggerEventType::Enter, _triggeredParticles);
    // The callbacks come after the write-back, because the pile's last one requests its release.
    for (int i = 0; i < entered; ++i) {
        if (CollectAction) {
            CollectAction();
        }
    }
}

void DropView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_particleSystem", _particleSystem);
}

} // namespace Orv::Battle
