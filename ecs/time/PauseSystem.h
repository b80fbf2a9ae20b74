#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

// Turns pause requests into the single pause flag entity. Pauses do not nest.
class PauseSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    Engine::Ecs::Filter* _pauseEvent = nullptr;
    Engine::Ecs::Filter* _unpauseEvent = nullptr;
};

} // namespace Orv::Ecs
