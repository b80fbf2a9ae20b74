/*
 * Applies one-shot damage factors to the events that carry them, in place.
 */
#include "combat/DamageMultiplierSystem.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/DamageMultiplierComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void DamageMultiplierSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _damageFilter = &_world->GetFilter<Include<ApplyDamageEvent, DamageMultiplierComponent>>();
}

void DamageMultiplierSystem::Run(SystemGroup&)
{
    auto& multipliers = _world->GetStore<DamageMultiplierComponent>();
    _damageFilter->Each<ApplyDamageEvent, DamageMultiplierComponent>(
        [&](std::int32_t carrier, ApplyDamageEvent& damage, DamageMultiplierComponent& multiplier) {
            damage.Damage *= multiplier.Multiplier;
            // Removed after its last use: the carrier leaves the filter, so a later run cannot
            // scale the same event twice. Damage 10 with factor 1.5 stays 15.
            multipliers.Remove(carrier);
        });
}

} // namespace Orv::Combat
