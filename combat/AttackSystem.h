#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// The attack resolver, in the Nexus-and-towers section after the tower attacks. The frame table of a hit
// reported as AttackEvent in frame N:
//   N+1  the event is attached; this system sends CastBuffEvent (when the attacker casts buffs) and one
//        ApplyDamageEvent, on a fresh entity carrying the attacker's DamageMultiplierComponent when it has one;
//   N+2  buffs apply (buffs section), then critical strike, multiplier and application (health section); a
//        lethal hit files a DeadRequest and the end section's DeadRequestSystem adds DeadComponent;
//   N+3  OnDeathEvent is seen by every system.
// Damage sent directly as ApplyDamageEvent is applied in N+1 and its death event seen in N+2.
// An event is skipped unless attacker and victim are alive and the attacker holds DamageDealerComponent.
// Also removes AttackCooldownComponent from enemies whose cooldown timer has ended.
class AttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _attackEventFilter = nullptr;
    Engine::Ecs::Filter* _clearAttackCooldownFilter = nullptr;
};

} // namespace Orv::Combat
