#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Battle {

// A speed change reaches the enemy's agent: its maximum speed follows SpeedComponent unless the two are
// already approximately equal.
class NavigationSpeedUpdateSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    // |b - a| below the larger of 1e-6 * max(|a|, |b|) and 8 times the smallest positive float.
    static bool Approximately(float a, float b);

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _navigationFilter = nullptr;
};

} // namespace Orv::Battle
