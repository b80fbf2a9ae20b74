#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/World.h"

namespace Orv::Core {

struct SharedData;

// Shows each changed counter on its view and plays its effect when the resource grew.
class ResourceViewUpdateSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _resourceUpdatedEvent = nullptr;
};

} // namespace Orv::Core
