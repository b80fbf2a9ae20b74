#pragma once

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

#include <memory>

namespace Orv::Combat {

class ParticlesPool;

// On every pooled particle instance: sets the system's stop action to the callback and, when the system has
// stopped, gives the instance back to its pool (nothing once the pool is gone).
class ReturnToPool : public Engine::Scene::Component, public Engine::Anim::IParticleSystemStoppedHandler {
public:
    void Bind(Engine::Anim::ParticleSystem& system, std::weak_ptr<ParticlesPool*> pool);
    void OnParticleSystemStopped() override;

private:
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> _system;
    std::weak_ptr<ParticlesPool*> _pool;
};

} // namespace Orv::Combat
