#include "ecs/events/EventUnpackSystem.h"

#include "ecs/time/DelayComponent.h"
#include "engine/core/Log.h"

namespace Orv::Ecs {

using namespace Engine::Ecs;

namespace {
constexpr std::size_t TypesAhead = 4;
}

void EventUnpackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _carriers = &_world->GetFilter<Include<PackedEventComponent>, Exclude<DelayComponent>>(512);
    _packed = &_world->GetStore<PackedEventComponent>();
    _events = &_world->GetStore<EventComponent>();
}

void EventUnpackSystem::Run(SystemGroup&)
{
    for (const std::int32_t carrier : *_carriers) {
        const PackedEventComponent& packed = _packed->Get(carrier);
        if (!packed.EventData) {
            // Only a carrier attached by hand can lack its event; it has nothing to deliver.
            Engine::Core::Log::Error("[Event unpack]: a carrier without event data was dropped");
            _world->DeleteEntity(carrier);
            continue;
        }
        std::int32_t target = NoEntity;
        if (!packed.AttachTo || !packed.AttachTo->Unpack(_world, target)) {
            target = _world->NewEntity();
        }
        const ComponentType type = packed.EventData.Type();
        IComponentStore& store = _world->GetStore(type);
        // Given before the test below, so a target whose event is dropped still gets one; the
        // clean-up removes it again.
        EventComponent& added = _events->Has(target) ? _events->Get(target) : _events->Add(target);
        // A slot's list is made once, with room for the few event types an entity gets in one run: growing it
        // one type at a time would allocate again whenever a reused slot met one more type than before.
        if (added.AddedComponentType.capacity() < TypesAhead) {
            added.AddedComponentType.reserve(TypesAhead);
        }
        if (!store.Has(target)) {
            added.AddedComponentType.push_back(type);
            packed.EventData->AttachTo(*_world, target);
        }
        _world->DeleteEntity(carrier);
    }
}

} // namespace Orv::Ecs
