#pragma once

#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

#include <vector>

namespace Orv::Battle {

struct NavigationComponent;

// The wave enemies' default behaviour: walk the road graphs to the Nexus; after a chase, walk over open
// ground back to the road point ahead of where the enemy left it (or the nearest node of its road graphs)
// and carry on to the Nexus. It only sets goals; AiDestinationSystem hands them to the agent.
class FollowPathBehaviourSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void HandleAiInitialized();
    void HandleBehaviourDetach();
    void HandleOutOfPath();
    void HandleOnPath();
    void GoToDestinationTransform(std::int32_t entity);
    void CachePathToNexus(std::int32_t entity);
    void TryReturnToPath(const NavigationComponent& navigation, std::int32_t entity);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _aiInitializedFilter = nullptr;
    Engine::Ecs::Filter* _behaviourDetachFilter = nullptr;
    Engine::Ecs::Filter* _outOfPathFilter = nullptr;
    Engine::Ecs::Filter* _onPathFilter = nullptr;
    // The current path's points while its rest is cached, reused from chase to chase.
    std::vector<glm::vec3> _points;
};

} // namespace Orv::Battle
