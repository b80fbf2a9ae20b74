#pragma once

// The melee strike (enemy section, right after the enemy attack cycle): a melee fighter asked to strike
// reports a landed attack of its basic ability on its current target to the attack resolver and plays the
// hit effect at the target's middle anchor at once. Reach is not tested here: the attack cycle decides
// that before it asks. A fighter whose basic ability is gone keeps its request.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

class MeleeAttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _attackByTypeFilter = nullptr;
};

} // namespace Orv::Combat
