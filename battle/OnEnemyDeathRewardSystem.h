#pragma once

// A killed enemy that carries a reward drops it where it died, for the reason "enemies_drop"; the drop
// system sees it the next frame.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Battle {

class OnEnemyDeathRewardSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _deadEnemiesFilter = nullptr;
};

} // namespace Orv::Battle
