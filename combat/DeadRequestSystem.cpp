/*
 * Turns queued death requests into the lasting dead state and one death event per target, using up
 * the requests.
 */
#include "combat/DeadRequestSystem.h"

#include "combat/DeadRequest.h"
#include "ecs/WorldExtension.h"
#include "ecs/shared/DeadComponent.h"

namespace Orv::Combat {

using namespace Engine::Ecs;

void DeadRequestSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _deadRequest = &_world->GetFilter<Include<DeadRequest>>();
}

void DeadRequestSystem::Run(SystemGroup&)
{
    auto& requests = _world->GetStore<DeadRequest>();
    auto& dead = _world->GetStore<Orv::Ecs::DeadComponent>();
    for (const std::int32_t entity : *_deadRequest) {
        const DeadRequest request = requests.Get(entity);
        std::int32_t target = NoEntity;
        // The store is asked again for each request, so the second of two naming one target finds
        // the component the first added and sends no second event.
        if (request.Target.Unpack(_world, target) && !dead.Has(target)) {
            dead.Add(target).DeathSource = request.Source.IsAlive(_world) ? request.Source : PackedEntity{};
            Orv::Ecs::WorldExtension::SendOnDeathEvent(_world, target, request.Owner);
        }
        _world->DeleteEntity(entity);
    }
}

} // namespace Orv::Combat
