#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// Last of the target-search section: while the target is alive, adds AngleRestrictionPassed when the angle
// between LookDirection and the pivot's forward direction is at most AngleToShoot (a zero direction counts
// as 0 degrees) and removes it otherwise. While the target is not alive the marker keeps its last state.
class AngleCheckSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _lookFilter = nullptr;
};

} // namespace Orv::Combat
