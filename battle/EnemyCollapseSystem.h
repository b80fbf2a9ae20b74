#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// A living wave enemy within the collapse radius of the living Nexus (a distance equal to the radius
// counts) hits it once with its basic attack's damage and is removed at once: no death, no reward. Not while
// paused or while the level is being lost.
class EnemyCollapseSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    Engine::Ecs::Filter* _enemyAliveFilter = nullptr;
    Engine::Ecs::Filter* _aliveNexusFilter = nullptr;
    Engine::Ecs::Filter* _levelEndedFilter = nullptr;
    float _collapseRadius = 0.0f;
    int _getHit = 0;
};

} // namespace Orv::Battle
