#pragma once

// Fires the triggers of periodic buffs: a trigger that is not waiting makes a tick entity holding a copy
// of the buff's data, sends it a TriggerOverTimeEvent and waits its period; a trigger whose victim is gone
// or no longer holds the buff's kind deletes itself. A refresh of the buff takes the wait away, so the
// trigger fires again in the same frame.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

class TriggerOverTimeSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _triggersWithoutDelayFilter = nullptr;
};

} // namespace Orv::Combat
