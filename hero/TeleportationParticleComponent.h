#pragma once

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"

#include <vector>

namespace Orv::Hero {

// On the hero: the effect played while it channels the recall, and the parts of its view hidden from the
// start of the channel until the move to the Nexus is done (or the channel is broken).
struct TeleportationParticleComponent {
    Engine::Scene::WeakRef<Engine::Anim::ParticleSystem> Particle;
    std::vector<Engine::Scene::WeakRef<Engine::Scene::GameObject>> DisableWhenTeleport;
};

} // namespace Orv::Hero
