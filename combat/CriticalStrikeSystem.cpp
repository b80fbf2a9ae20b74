/*
 * Rolls pending hits for criticals and rewrites the winning ones in place, so later readers of the
 * same event see the final amount. The chance comes from the attacker's entity and its factor from
 * the target's, both reached through the event's handles.
 */
#include "combat/CriticalStrikeSystem.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/CritDebuffComponent.h"
#include "combat/CriticalDamageMarker.h"
#include "combat/CriticalStrikeDealer.h"
#include "engine/ecs/WorldRandom.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void CriticalStrikeSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _damageFilter = &_world->GetFilter<Include<ApplyDamageEvent>>();
}

void CriticalStrikeSystem::Run(SystemGroup&)
{
    auto& dealers = _world->GetStore<CriticalStrikeDealer>();
    auto& debuffs = _world->GetStore<CritDebuffComponent>();
    auto& markers = _world->GetStore<CriticalDamageMarker>();
    auto& random = _world->GetResource<WorldRandom>();
    _damageFilter->Each<ApplyDamageEvent>([&](std::int32_t carrier, ApplyDamageEvent& damage) {
        std::int32_t critEntity = NoEntity;
        std::int32_t target = NoEntity;
        // A handle whose entity is gone fails to unpack, and the hit keeps its damage.
        if (!damage.CritEntity.Unpack(_world, critEntity) || !damage.Target.Unpack(_world, target)) {
            return;
        }
        const auto* dealer = dealers.TryGet(critEntity);
        if (dealer == nullptr || dealer->CritChance <= 0.0f) {
            return;
        }
        // Drawn only after the checks, so skipped hits leave the generator's sequence untouched.
        const float draw = random.Fraction();
        const auto* debuff = debuffs.TryGet(target);
        const float factor = debuff != nullptr ? debuff->CritChanceMult : 1.0f;
        // A chance of 0.2 with a factor of 1.5 gives 0.3, so a draw of 0.25 is critical only under
        // the debuff.
        if (draw < factor * dealer->CritChance) {
            damage.Damage = dealer->CritDamage;
            if (!markers.Has(carrier)) {
                markers.Add(carrier);
            }
        }
    });
}

} // namespace Orv::Combat
