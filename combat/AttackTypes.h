#pragma once

#include "core/config/AttackType.h"
#include "engine/ecs/World.h"

#include <cstdint>

namespace Orv::Combat {

// Puts on a fighter the components that choose its target search and the system that carries out its
// attacks; the attack-type records themselves are configuration data and know nothing of the world.
//   explosion:  ExplosionAttackComponent, RadiusAttackTypeComponent
//   capturing:  CapturingAttackTypeComponent
//   cone:       RadiusAttackTypeComponent, ConeAttackTypeComponent, and a cone-area entity hung on the
//               fighter's Projectile anchor, holding a copy of its basic ability's damage data (a copy
//               taken now: later changes of the fighter's damage do not reach the area)
//   melee:      MeleeAttackComponent, RadiusAttackTypeComponent
//   projectile: ProjectileAttackComponent, RadiusAttackTypeComponent
//   square:     SquareAttackTypeComponent
//   bomb:       what a projectile gets, then BombComponent{ExplosionId, ExplosionRadius = DamageRadius}
// Called once per fighter; the fighter must hold none of these yet. A cone fighter must hold
// EffectsHolderComponent; without one (or without a live anchor) its area raises std::invalid_argument.
class AttackTypes {
public:
    static void AddTypeComponent(const Orv::Core::AttackType& attackType, Engine::Ecs::World* world,
                                 std::int32_t entity);
};

} // namespace Orv::Combat
