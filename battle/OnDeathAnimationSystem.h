#pragma once

// A dead entity with an animator and a view plays its "Death" animation and stops catching ray casts; one
// whose death clip names a "Dispose" moment is disposed that many seconds later. An AI enemy is always
// released: without that moment it is disposed at once, and one that died before its view arrived is
// disposed without a view. The hero and the Nexus keep their entities, which the lose check reads.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Battle {

class OnDeathAnimationSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void PlayDeathAnim(std::int32_t entity);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _deadFilter = nullptr;
    Engine::Ecs::Filter* _deadWithoutViewFilter = nullptr;
    int _death = 0;
};

} // namespace Orv::Battle
