#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Battle {

// Carries out behaviour requests (not while paused): stops the agent, hands the running behaviour to a
// detach request entity for its own system to clean up, and attaches a copy of the requested one.
class AiBehaviourSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _attachRequest = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
};

} // namespace Orv::Battle
