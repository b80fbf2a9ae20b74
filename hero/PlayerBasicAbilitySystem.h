#pragma once

#include "engine/ecs/PackedEntity.h"
#include "engine/ecs/SystemGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Anim {
struct AnimationClip;
}

namespace Orv::Hero {

// The hero's basic attack. A use of the basic-attack entity picks the target (the nearest visible enemy in
// reach, or while aiming the first enemy in the facing direction; a target the hero holds stays), starts the
// next clip of the combo (a pause longer than MaxTimeBetweenAttacks between starts begins it again), holds
// the attack until the clip is over and makes one timed hit per "Attack" event of the clip, carrying the
// target as it was at the start. A due hit becomes an attack event for the damage pipeline and, while the hero
// and its target exist, plays the hit effect at the target (the attack's own effect when a perk set one).
class PlayerBasicAbilitySystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // An entity id, or -1 for none.
    std::int32_t FindTarget(std::int32_t attacker, float maxDistance);
    std::int32_t FindTargetInLookDirection(std::int32_t attacker, float maxDistance);

private:
    void StartAttack(std::int32_t ability);
    int GetCombo(std::int32_t ability);
    void SetShotFeedbacks(std::int32_t owner, std::int32_t ability);
    void HandleEvent(std::int32_t command);
    void PlayHitEffect(std::int32_t ability, const Engine::Ecs::PackedEntity& victim);

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _basicAttackCall = nullptr;
    Engine::Ecs::Filter* _abilityEventFilter = nullptr;
    Engine::Ecs::Filter* _enemies = nullptr;
    std::vector<std::int32_t> _due;
};

// Ends every hero attack whose delayed end event arrived: the target and the attack state go, and the
// animator's ability option is reset.
class PlayerEndAttackSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _endAttackFilter = nullptr;
    std::vector<std::int32_t> _ended;
};

} // namespace Orv::Hero
