#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

// Chooses each AI enemy's behaviour, right after the enemy spawn: gives up chases that led too far from the
// road or the post (after the type's grace time), turns target changes into behaviour requests (the default
// without a target; the aggressive one with a target when the agro limit allows), lets an enemy back on its
// road take targets again, and stops the AI of enemies that have just died.
class AiBehaviourPrioritySystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // True without UseAgroLimitFlag, else while fewer limited enemies run the aggressive behaviour than the
    // limit allows (the count is read at each test).
    bool CheckAgroCondition(std::int32_t entity) const;

private:
    void CheckOutOfPath();
    void CheckOutOfDefenceRadius();
    void SetAggressiveOrDefault();
    void TryForcedAllowTarget();
    void StopDeadAi();
    void ClearTooFarToAgro(std::int32_t entity);
    void TrySetTooFarAndBlockTarget(std::int32_t entity);
    void SetTooFarChecks(std::int32_t entity);

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _targetUpdateEvent = nullptr;
    Engine::Ecs::Filter* _aggressivesWhoCanFollowFilter = nullptr;
    Engine::Ecs::Filter* _aggressivesWhoCanDefenceFilter = nullptr;
    Engine::Ecs::Filter* _forcedAllowTargetFilter = nullptr;
    Engine::Ecs::Filter* _agroLimitFilter = nullptr;
    Engine::Ecs::Filter* _deadAiFilter = nullptr;
    int _agroLimit = 0;
};

} // namespace Orv::Battle
