#pragma once

// Exploding enemies (after the cone attack in the enemy section): a strike request winds the enemy up
// ("GoingToExplode") and sends its blast ExplosionDelay seconds later. The blast ("Explode") deals the
// basic attack's plain damage to the enemy's current target when it is alive and within the basic attack's
// reach (no buffs, no critical strike, no multiplier), then removes the enemy (DieAfter) or ends its attack
// half a second later. An enemy strikes once per wind-up: a request while its blast is on its way is dropped.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct ExplosionsHolderConfig;
struct SharedData;
}

namespace Orv::Combat {

class ExplosionAttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    static constexpr float EndAttackDelay = 0.5f;
    static constexpr int PrewarmAmount = 10;

    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void Explode(std::int32_t enemy);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _attackByTypeFilter = nullptr;
    Engine::Ecs::Filter* _explosionFilter = nullptr;
    // Every exploding enemy, for the one prewarm (held from Init: a filter looked up in a frame allocates).
    Engine::Ecs::Filter* _explodersFilter = nullptr;
    int _goingToExplode = 0;
    int _explode = 0;
    const Orv::Core::ExplosionsHolderConfig* _explosions = nullptr;
    bool _explosionPrewarmed = false;
};

} // namespace Orv::Combat
