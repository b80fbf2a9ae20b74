#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/World.h"

namespace Orv::Core {

struct SharedData;

// Re-tests the conditions of every entity that reacts to them, in frames where resources changed or a wave
// ended, until the level is won. No world creates it today: the battle's systems test their own conditions.
class ConditionCheckSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    const SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _conditionsFilter = nullptr;
    Engine::Ecs::Filter* _resourceChange = nullptr;
    Engine::Ecs::Filter* _wavePassed = nullptr;
    Engine::Ecs::Filter* _levelCompletedFilter = nullptr;
};

} // namespace Orv::Core
