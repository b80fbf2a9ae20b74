#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Ecs {

// Disposes entities together with their scene objects once each one's dispose timer has ended; an
// enemy waits until it has lost its behaviour.
class EntityDisposeSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _disposeFilter = nullptr;
};

} // namespace Orv::Ecs
