#pragma once

#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

namespace Orv::Battle {

// Hands the behaviours' goals to the enemies' agents, after the behaviour and attack systems: copies goal
// transforms into goal points, moves the agents and marks arrival (or a kept distance), drops arrival when
// a followed goal moved off, and serves forced path searches (stopped enemies too).
class AiDestinationSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    // False without KeepDistanceComponent; else whether the goal lies within StopDistance (inclusive).
    bool TryKeepDistance(std::int32_t entity, const glm::vec3& origin, const glm::vec3& destination) const;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _destinationTransformFilter = nullptr;
    Engine::Ecs::Filter* _destinationPositionFilter = nullptr;
    Engine::Ecs::Filter* _outOfKeepingDistanceFilter = nullptr;
    Engine::Ecs::Filter* _forceSearchPathFilter = nullptr;
};

} // namespace Orv::Battle
