#pragma once

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Core {

// On a counter entity: the effect played when the resource grows.
struct ParticleComponent {
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> ParticleSystem;
};

} // namespace Orv::Core
