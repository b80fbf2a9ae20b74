#pragma once

// Turns burn ticks into damage: each tick deals its share of the victim's current maximum health, never
// critical. The tick's data is removed whether or not it dealt damage, so the tick entity goes with its
// event at the end of the frame.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

class BurningDebuffSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _burningTriggerFilter = nullptr;
};

} // namespace Orv::Combat
