/*
 * Compares each entity's speed with the value last reported and sends an event when they differ.
 * The cache is a component of the entity, so the system itself holds no speeds.
 */
#include "combat/CachedSpeedSystem.h"

#include "combat/CachedSpeedComponent.h"
#include "combat/OnSpeedUpdateEvent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/SpeedComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::SpeedComponent;

void CachedSpeedSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _speedFilter = &_world->GetFilter<Include<SpeedComponent>, Exclude<CachedSpeedComponent>>();
    _cachedSpeedFilter = &_world->GetFilter<Include<SpeedComponent, CachedSpeedComponent>>();
}

void CachedSpeedSystem::Run(SystemGroup&)
{
    auto& caches = _world->GetStore<CachedSpeedComponent>();
    // Runs before the comparison so that entities given a cache here are already part of the
    // second filter.
    for (const std::int32_t entity : *_speedFilter) {
        caches.Add(entity).Value = -1.0f;
    }
    _cachedSpeedFilter->Each<SpeedComponent, CachedSpeedComponent>(
        [&](std::int32_t entity, SpeedComponent& speed, CachedSpeedComponent& cache) {
            if (cache.Value != speed.Speed) {
                // Stored along with the event, so an unchanged speed is not reported again.
                cache.Value = speed.Speed;
                Orv::Ecs::EcsExtensions::SendEvent(entity, OnSpeedUpdateEvent{}, _world);
            }
        });
}

} // namespace Orv::Combat
