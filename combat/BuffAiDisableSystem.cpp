/*
 * Re-evaluates an entity's AI activity whenever a buff on it starts or ends. Both event passes
 * lead to UpdateAiPause, which is told neither the buff nor whether it began or ended, so the
 * outcome rests with AiHelper.
 */
#include "combat/BuffAiDisableSystem.h"

#include "battle/AiHelper.h"
#include "battle/ForceStoppedFlag.h"
#include "combat/BuffEndedEvent.h"
#include "combat/BuffStartedEvent.h"
#include "ecs/shared/AiBehaviourComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void BuffAiDisableSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _buffStartedEvent = &_world->GetFilter<Include<BuffStartedEvent>>(64);
    _buffEndedEvent = &_world->GetFilter<Include<BuffEndedEvent>>(64);
}

void BuffAiDisableSystem::Run(SystemGroup&)
{
    auto& started = _world->GetStore<BuffStartedEvent>();
    for (const std::int32_t entity : *_buffStartedEvent) {
        std::int32_t target = 0;
        // A target that no longer exists fails to unpack and is passed over.
        if (started.Get(entity).Target.Unpack(_world, target)) {
            UpdateAiPause(target);
        }
    }
    // A target with both a start and an end in one run is evaluated twice.
    auto& ended = _world->GetStore<BuffEndedEvent>();
    for (const std::int32_t entity : *_buffEndedEvent) {
        std::int32_t target = 0;
        if (ended.Get(entity).Target.Unpack(_world, target)) {
            UpdateAiPause(target);
        }
    }
}

void BuffAiDisableSystem::UpdateAiPause(std::int32_t entity)
{
    // Both conditions are tested anew for each event, so a stop flag set by an earlier update
    // counts for the next.
    if (_world->GetStore<Orv::Ecs::AiBehaviourComponent>().Has(entity) &&
        !_world->GetStore<Orv::Battle::ForceStoppedFlag>().Has(entity)) {
        Orv::Battle::AiHelper::UpdateAiActivity(_world, entity);
    }
}

} // namespace Orv::Combat
