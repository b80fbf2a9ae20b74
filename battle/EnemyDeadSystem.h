#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Battle {

// Releases AI enemies asked to be disposed: drops the view's claim on its last path and sends the view back
// to its pool (which deletes the entity later in the frame). The walk stops at the first enemy whose dispose
// timer still runs, so the enemies after it wait one more frame even when their own timer has ended. An
// enemy that died before its view arrived is deleted through the same release once its timer has ended.
class EnemyDeadSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _aiDeadFilter = nullptr;
    Engine::Ecs::Filter* _aiDeadWithoutViewFilter = nullptr;
};

} // namespace Orv::Battle
