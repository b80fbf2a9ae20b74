#pragma once

// The projectile and bomb strike (enemy section, after the melee attack): a fighter asked to strike fires
// a volley of Count spawn requests from its projectile anchor at its current target, flying level at the
// anchor's height; the first shot of a fighter with a guaranteed angle scatters by its own radius. A
// fighter whose target is gone keeps its request until it has a target again. Bomb fighters' requests
// carry the bomb's explosion and the fighter's candidate filter.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

class ProjectileAttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _attackByTypeFilter = nullptr;
};

} // namespace Orv::Combat
