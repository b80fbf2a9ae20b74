/*
 * Resolves landed attacks into buff casts and damage events, then clears finished attack
 * cooldowns. It changes no health itself: damage, critical source and factor are only passed on
 * for later systems to combine. The cooldown pass does not depend on the attacks and runs even
 * when there are none.
 */
#include "combat/AttackSystem.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/AttackCooldownComponent.h"
#include "combat/AttackEvent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CastBuffEvent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "ecs/EcsExtensions.h"

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void AttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _attackEventFilter = &_world->GetFilter<Include<AttackEvent>>();
    _clearAttackCooldownFilter = &_world->GetFilter<Include<AttackCooldownComponent>>();
}

void AttackSystem::Run(SystemGroup&)
{
    auto& dealers = _world->GetStore<DamageDealerComponent>();
    auto& casters = _world->GetStore<BuffCasterComponent>();
    auto& crits = _world->GetStore<CriticalStrikeDealer>();
    auto& multipliers = _world->GetStore<DamageMultiplierComponent>();
    auto& events = _world->GetStore<AttackEvent>();
    for (const std::int32_t carrier : *_attackEventFilter) {
        // Taken by value, so the fields stay usable while the loop creates entities and sends
        // events.
        const AttackEvent attack = events.Get(carrier);
        std::int32_t attacker = NoEntity;
        // The damage component is required for buffs too: an attacker that has only
        // BuffCasterComponent casts nothing.
        if (!attack.Attacker.Unpack(_world, attacker) || !attack.Victim.IsAlive(_world) || !dealers.Has(attacker)) {
            continue;
        }
        if (const auto* caster = casters.TryGet(attacker)) {
            EcsExtensions::SendEvent(_world,
                                     CastBuffEvent{attack.Attacker, attack.Victim, attack.Owner, caster->BuffTypes});
        }
        // CritEntity stays empty unless the attacker can strike critically. ApplyDamageSystem also
        // takes a kill's source from this field, so a kill by any other attacker names none.
        const ApplyDamageEvent damage{attack.Victim, crits.Has(attacker) ? attack.Attacker : PackedEntity{},
                                      attack.Owner, dealers.Get(attacker).Damage};
        if (const auto* multiplier = multipliers.TryGet(attacker)) {
            // The factor travels with this one hit: the damage event lands on the entity that carries it.
            const float factor = multiplier->Multiplier;
            const std::int32_t hit = _world->NewEntity();
            // Damage 20 with a factor of 1.5 is sent as 20 with 1.5 beside it, not as 30. The
            // factor was read into a local first, so this write does not rely on the old pointer
            // surviving an insertion into the same store.
            multipliers.Add(hit).Multiplier = factor;
            EcsExtensions::SendEvent(_world, damage, _world->Pack(hit));
        } else {
            EcsExtensions::SendEvent(_world, damage);
        }
    }
    auto& cooldowns = _world->GetStore<AttackCooldownComponent>();
    for (const std::int32_t enemy : *_clearAttackCooldownFilter) {
        if (!cooldowns.Get(enemy).DelayEntity.IsAlive(_world)) {
            cooldowns.Remove(enemy);
        }
    }
}

} // namespace Orv::Combat
