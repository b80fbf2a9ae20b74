#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/World.h"

namespace Orv::Core {

// Pays each pay request that is affordable when it is handled, with the request's reason; each request is
// checked against the counters as they stand now, before any resulting change is applied.
class PaySystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::Filter* _payEvent = nullptr;
    Engine::Ecs::World* _world = nullptr;
};

} // namespace Orv::Core
