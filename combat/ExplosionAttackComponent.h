#pragma once

#include <string>

namespace Orv::Combat {

// Selects the exploding-enemy system: seconds from the attack's start to the blast, whether the enemy goes
// with it, and the blast's particle effect address.
struct ExplosionAttackComponent {
    bool DieAfter = false;
    float ExplosionDelay = 0.0f;
    std::string ExplosionParticles;
};

} // namespace Orv::Combat
