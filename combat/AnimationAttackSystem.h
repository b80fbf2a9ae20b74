#pragma once

// Drives every character's attack animation: the trigger "Attack" when an attack starts
// (OnAttackInitEvent), and "StopAttack" when a cone fighter's attack ends (EndAttackEvent); other attack
// animations end by themselves.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

class AnimationAttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _onAttackFilter = nullptr;
    Engine::Ecs::Filter* _onAttackEndedFilter = nullptr;
    int _attack = 0;
    int _stopAttack = 0;
};

} // namespace Orv::Combat
