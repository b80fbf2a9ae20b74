#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

// Copies the logical position of entities without a body to their views.
class PositionViewSyncSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _filter = nullptr;
};

} // namespace Orv::Ecs
