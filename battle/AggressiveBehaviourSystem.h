#pragma once

// The aggressive behaviour's chase: an aggressive enemy with a target and no goal walks over open ground
// towards the target's transform and stops within its basic attack's range (AiDestinationSystem keeps the
// goal on the target and reports arrival). When the behaviour is swapped away, the enemy's keep-distance
// and any attack in progress are dropped. The attack cycle is AggressiveAiAttackSystem's.

#include "engine/ecs/SystemGroup.h"

#include <memory>

namespace Engine::Scene {
class Transform;
}
namespace Orv::Core {
struct NavigationConfig;
}

namespace Orv::Battle {

struct NavigationComponent;

class AggressiveBehaviourSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void HandleBehaviourDetach();
    void HandleTargetChasing();
    void GoToTransform(const NavigationComponent& navigation, std::int32_t entity, Engine::Scene::Transform* transform);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _behaviourDetachFilter = nullptr;
    Engine::Ecs::Filter* _targetChasingFilter = nullptr;
    std::shared_ptr<const Orv::Core::NavigationConfig> _navigationConfig;
};

} // namespace Orv::Battle
