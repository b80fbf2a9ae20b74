#pragma once

// The aggressive behaviour's attack cycle. An enemy that stands within range of its target (arrival from
// the chase) starts an attack: AttackState, OnAttackInitEvent, it stops where it is, one timed-hit command
// per "Attack"/"AttackWithLoop" event of its attack clip, and EndAttackEvent after the clip's length (none
// for a looped attack). A command whose time has come asks the enemy's attack system to strike
// (AttackByTypeRequest) when the enemy still has a live target in reach; otherwise the attack is cut short.
// The end of an attack starts the cooldown; attacking enemies turn towards their target when their attack
// kind allows it, cooling-down ones always. Nothing runs while the game is paused.
//
// Two cases the attack would otherwise get stuck in or strike a corpse:
// - an enemy without an attack clip (or whose basic ability is gone) ends its attack in the next frame
//   instead of holding AttackState until its target changes;
// - a target that died (or was brought to zero health) after the wind-up is not struck: the hit is cut
//   short, and the target search drops the dead target so the enemy returns to its default behaviour.

#include "engine/ecs/SystemGroup.h"

namespace Engine::Anim {
struct AnimationEvent;
}

namespace Orv::Battle {

class AggressiveAiAttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void HandleStartAttack();
    void HandleAbilityEvent();
    void HandleRotation(Engine::Ecs::Filter& filter, bool checkAllowRotation);
    void HandleEndAttack();
    void SendAnimationRequest(const Engine::Anim::AnimationEvent& event, Engine::Ecs::PackedEntity abilityEntity);
    void ProduceAttack(std::int32_t abilityEvent);
    [[nodiscard]] bool HaveTarget(std::int32_t originEntity, std::int32_t& targetEntity, bool checkAttackDistance);
    void Prevent(std::int32_t originEntity);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    Engine::Ecs::Filter* _readyToAttackFilter = nullptr;
    Engine::Ecs::Filter* _attackRotationFilter = nullptr;
    Engine::Ecs::Filter* _attackCooldownRotationFilter = nullptr;
    Engine::Ecs::Filter* _endAttackFilter = nullptr;
    Engine::Ecs::Filter* _abilityEventFilter = nullptr;
};

} // namespace Orv::Battle
