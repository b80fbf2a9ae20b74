#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// Second step of the damage pipeline: a hit that carries DamageMultiplierComponent has its damage multiplied
// (a critical hit's CritDamage too, since the roll came first) and loses the factor, so the entity then holds
// only the event and ends with it.
class DamageMultiplierSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _damageFilter = nullptr;
};

} // namespace Orv::Combat
