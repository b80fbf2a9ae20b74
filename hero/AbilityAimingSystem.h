#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Hero {

// Starts aiming on request (the ability's marker shows, its owner aims with it and stops its walk) and ends
// every hero's aiming on a cancel request (the marker hides). Each run serves the starts, then the cancels.
class AbilityAimingSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _aimingRequests = nullptr;
    Engine::Ecs::Filter* _cancelRequests = nullptr;
    Engine::Ecs::Filter* _aimingHeroes = nullptr;
};

} // namespace Orv::Hero
