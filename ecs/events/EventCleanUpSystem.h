#pragma once

#include "ecs/events/EventComponent.h"
#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

// Last system of the battle's update group's end section: removes every event the unpacking attached
// in this run, then the bookkeeping component; an entity made for an event goes with it.
class EventCleanUpSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _withEvents = nullptr;
    Engine::Ecs::ComponentStore<EventComponent>* _events = nullptr;
};

} // namespace Orv::Ecs
