#pragma once

// The empty ability: a use logs "USE EMPTY ABILITY", locks the ability for half a second (the panel takes no
// use while it waits), ends the hero's aiming and plays the ability's effect on the hero.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Hero {

class EmptyAbilitySystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr float LockTime = 0.5f;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _uses = nullptr;
};

} // namespace Orv::Hero
