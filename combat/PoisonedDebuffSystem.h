#pragma once

// Turns poison ticks into damage: each tick deals its share of the caster's current damage per hit (its
// basic ability's when it has a live one), never critical. A perk's poison counts the hero's damage; with
// no hero the tick is skipped. The tick's data is removed in every case, so the tick entity goes with its
// event at the end of the frame.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

class PoisonedDebuffSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    // The entity whose damage a tick from `source` counts; false when there is none.
    bool DamageSource(std::int32_t source, std::int32_t& result) const;

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _triggerFilter = nullptr;
    Engine::Ecs::Filter* _playerFilter = nullptr;
};

} // namespace Orv::Combat
