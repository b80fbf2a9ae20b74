#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Combat {

// Last of the health section: the bars of dead or disposed entities go back to their pools.
class HealthBarCleanUpSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void DeleteHealthBarEntity(Engine::Ecs::Filter& filter);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _healthBarDeadFilter = nullptr;
    Engine::Ecs::Filter* _healthBarDisposeFilter = nullptr;
};

} // namespace Orv::Combat
