#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/World.h"

namespace Orv::Core {

struct SharedData;

// Keeps one counter per configured resource, applies resource changes to the counter and the battle
// profile alike (never below 0), reports each and asks for one profile save per frame. Stops for good once
// the level is won.
class ResourceSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _changeEvent = nullptr;
    Engine::Ecs::Filter* _levelCompleteFilter = nullptr;
    bool _needSave = false;
};

} // namespace Orv::Core
