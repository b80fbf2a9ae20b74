#pragma once

#include "ecs/events/EventComponent.h"
#include "ecs/events/PackedEventComponent.h"
#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

// First system of the battle's update group: attaches every ready carrier's event to its target, or
// to an entity of its own when it has none or the target died, and deletes the carrier.
class EventUnpackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _carriers = nullptr;
    Engine::Ecs::ComponentStore<PackedEventComponent>* _packed = nullptr;
    Engine::Ecs::ComponentStore<EventComponent>* _events = nullptr;
};

} // namespace Orv::Ecs
