/*
 * Converts each AttackByTypeRequest of a melee fighter into one AttackEvent and removes the
 * request, so one request gives one strike.
 */
#include "combat/MeleeAttackSystem.h"

#include "combat/AbilityHelper.h"
#include "combat/AttackByTypeRequest.h"
#include "combat/AttackEvent.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/MeleeAttackComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetComponent.h"
#include "ecs/EcsExtensions.h"

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void MeleeAttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // All five components are needed: a fighter that has lost its TargetComponent is not visited,
    // and its request stays until it has a target again.
    _attackByTypeFilter = &_world->GetFilter<Include<MeleeAttackComponent, TargetComponent, AttackByTypeRequest,
                                                     OwnerTagComponent, BasicAbilityLinkComponent>>(32);
}

void MeleeAttackSystem::Run(SystemGroup&)
{
    auto& targets = _world->GetStore<TargetComponent>();
    auto& owners = _world->GetStore<OwnerTagComponent>();
    auto& requests = _world->GetStore<AttackByTypeRequest>();
    for (const std::int32_t fighter : *_attackByTypeFilter) {
        std::int32_t ability = NoEntity;
        if (!AbilityHelper::GetBasicAbilityValueByLink(_world, fighter, ability)) {
            continue;
        }
        // Kept packed and sent as it is, even if the victim is gone by now.
        const PackedEntity victim = targets.Get(fighter).Target;
        // The victim is judged by the resolver in the next frame.
        EcsExtensions::SendEvent<AttackEvent>(_world, AttackEvent{_world->Pack(ability), victim, owners.Get(fighter).Owner});
        // Removed only after the event is sent; leaving it would make the fighter strike again on
        // the next run.
        requests.Remove(fighter);
        std::int32_t target = NoEntity;
        // Only the effect needs a living target here, for its position.
        if (victim.Unpack(_world, target)) {
            EffectsHelper::PlayHitEffect(_world, fighter, target, EffectPositionType::Middle, Orv::Core::EffectType::BasicHit);
        }
    }
}

} // namespace Orv::Combat
