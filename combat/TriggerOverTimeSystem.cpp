/*
 * Uses the absence of a DelayComponent as the sign that a trigger is due. Init must come before
 * Run, as it stores the world and the filter that Run walks.
 */
#include "combat/TriggerOverTimeSystem.h"

#include "combat/BuffKinds.h"
#include "combat/TriggerOverTimeComponent.h"
#include "combat/TriggerOverTimeEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/time/DelayComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void TriggerOverTimeSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _triggersWithoutDelayFilter =
        &_world->GetFilter<Include<TriggerOverTimeComponent>, Exclude<Orv::Ecs::DelayComponent>>(64);
}

void TriggerOverTimeSystem::Run(SystemGroup&)
{
    auto& triggers = _world->GetStore<TriggerOverTimeComponent>();
    auto& delays = _world->GetStore<Orv::Ecs::DelayComponent>();
    for (const std::int32_t trigger : *_triggersWithoutDelayFilter) {
        const TriggerOverTimeComponent& data = triggers.Get(trigger);
        std::int32_t victim = 0;
        // Unpack has to come first, because Has needs the victim id that it writes. A trigger that
        // fails here is deleted without a last tick.
        if (!data.Target.Unpack(_world, victim) || data.Kind == nullptr || !data.BuffComponent ||
            !data.Kind->Has(*_world, victim)) {
            _world->DeleteEntity(trigger);
            continue;
        }
        const std::int32_t tick = _world->NewEntity();
        // The data is attached before the event goes out, so a handler finds it on the tick
        // entity.
        data.Kind->Attach(*_world, tick, *data.BuffComponent);
        // Adding the delay takes the trigger out of the filter until that component is removed.
        delays.Add(trigger).TimeLeft = data.FrameDuration;
        Orv::Ecs::EcsExtensions::SendEvent<TriggerOverTimeEvent>(
            _world, TriggerOverTimeEvent{data.Source, data.Target, data.Owner}, _world->Pack(tick));
    }
}

} // namespace Orv::Combat
