#pragma once

#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// Between waves the Nexus heals whoever may be targeted and is not an enemy (the hero) within its level's
// healing radius: a share of maximum health per step, one step per step duration, the aura on while any
// step runs. Nothing once the level is complete, nor while the Nexus is held back or dead.
class NexusHealingSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void TryHeal(std::int32_t nexus, const glm::vec3& position);
    int NexusLevel() const;

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _waveInProgressFilter = nullptr;
    Engine::Ecs::Filter* _nexusFilter = nullptr;
    Engine::Ecs::Filter* _healedFilter = nullptr;
    Engine::Ecs::Filter* _candidatesFilter = nullptr;
    Engine::Ecs::Filter* _levelCompleteFilter = nullptr;
};

} // namespace Orv::Battle
