#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Engine::Scene {
class Transform;
}

namespace Orv::Battle {

// The outpost defenders' default behaviour: stay at the post; after a chase walk back to it, asking the
// outpost for its return buffs on the way and ending them on arrival.
class DefenceBehaviourSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void HandleAiInitialized();
    void HandleBehaviourDetach();
    void HandleOutOfDefenceRadius();
    void HandleReturningToDefence();
    void GoToDefencePoint(std::int32_t entity, Engine::Scene::Transform* transform);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _aiInitializedFilter = nullptr;
    Engine::Ecs::Filter* _behaviourDetachFilter = nullptr;
    Engine::Ecs::Filter* _outOfDefenceFilter = nullptr;
    Engine::Ecs::Filter* _returningToDefenceFilter = nullptr;
};

} // namespace Orv::Battle
