/*
 * Walks the tick entities that carry burn data and sends one ApplyDamageEvent for each victim that
 * still exists and has health. The share comes from the tick entity, the maximum health from the
 * victim.
 */
#include "combat/BurningDebuffSystem.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/BurningDebuffComponent.h"
#include "combat/HealthComponent.h"
#include "combat/TriggerOverTimeEvent.h"
#include "ecs/EcsExtensions.h"
#include "engine/core/Log.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void BurningDebuffSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _burningTriggerFilter = &_world->GetFilter<Include<TriggerOverTimeEvent, BurningDebuffComponent>>(64);
}

void BurningDebuffSystem::Run(SystemGroup&)
{
    auto& events = _world->GetStore<TriggerOverTimeEvent>();
    auto& burns = _world->GetStore<BurningDebuffComponent>();
    auto& health = _world->GetStore<HealthComponent>();
    for (const std::int32_t tick : *_burningTriggerFilter) {
        const TriggerOverTimeEvent& event = events.Get(tick);
        std::int32_t target = 0;
        // A victim deleted before its tick is skipped without a log entry; only a living one
        // without health is reported.
        if (event.Target.Unpack(_world, target)) {
            if (const auto* hp = health.TryGet(target)) {
                // A share of 0.05 and a MaxValue of 200 give 10 damage, whatever health is left.
                Orv::Ecs::EcsExtensions::SendEvent<ApplyDamageEvent>(
                    _world, ApplyDamageEvent{event.Target, {}, event.Owner, burns.Get(tick).TargetHpDamagePercent * hp->MaxValue});
            } else {
                Engine::Core::Log::Error("Target entity {0} hasn't HealthComponent", target);
            }
        }
        burns.Remove(tick);
    }
}

} // namespace Orv::Combat
