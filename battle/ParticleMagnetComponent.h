#pragma once

#include "engine/anim/ParticleForceField.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

// On the hero: the force field that pulls the particles of the drop piles (its pull curve and end range
// are set by the drop system, normal or widened).
struct ParticleMagnetComponent {
    Engine::Scene::WeakRef<Engine::Anim::ParticleForceField> ForceField;
};

} // namespace Orv::Battle
