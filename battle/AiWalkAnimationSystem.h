#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Battle {

// Sets the animator's bool "Moving" of every living AI enemy from its agent's velocity, only on a change.
class AiWalkAnimationSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr const char* Moving = "Moving";

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _walkFilter = nullptr;
    int _moving = 0;
};

} // namespace Orv::Battle
