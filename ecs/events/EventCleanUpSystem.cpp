#include "ecs/events/EventCleanUpSystem.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

void EventCleanUpSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _withEvents = &_world->GetFilter<Include<EventComponent>>(512);
    _events = &_world->GetStore<EventComponent>();
}

void EventCleanUpSystem::Run(SystemGroup&)
{
    for (const std::int32_t entity : *_withEvents) {
        const EventComponent& added = _events->Get(entity);
        for (const ComponentType type : added.AddedComponentType) {
            // A system may have removed it already; that removal does nothing.
            _world->GetStore(type).Remove(entity);
        }
        _events->Remove(entity);
    }
}

} // namespace Orv::Ecs
