#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// First step of the health section's damage pipeline (see AttackSystem for the frame table): a hit whose
// live CritEntity holds CriticalStrikeDealer with CritChance above 0, on a live target, draws r in [0, 1) from
// the world's generator (WorldRandom) and is critical when r < CritChance x the target's
// CritDebuffComponent.CritChanceMult (1 without one). A critical hit's damage becomes CritDamage (an
// amount, not a factor) and its event entity gets CriticalDamageMarker. No draw is made at a chance of 0.
class CriticalStrikeSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _damageFilter = nullptr;
};

} // namespace Orv::Combat
