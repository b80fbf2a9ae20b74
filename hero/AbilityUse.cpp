/*
 * Shared steps for using an ability: finding the hero that owns it, starting the attack, and
 * reading where the hero faces. BeginAttack sets the attack state and schedules an EndAttackEvent
 * after the given duration; the other functions only read the world.
 */
#include "hero/AbilityUse.h"

#include "hero/AbilityComponent.h"
#include "hero/AimingState.h"
#include "hero/AttackState.h"
#include "hero/EndAttackEvent.h"

#include "combat/DirectionLookComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/utils/AnimatorHelper.h"
#include "engine/scene/Transform.h"

namespace Orv::Hero {

using Engine::Ecs::World;
using Orv::Ecs::EcsExtensions;

bool AbilityUse::TryGetOwner(World* world, std::int32_t ability, std::int32_t& owner)
{
    const auto* component = world->GetStore<AbilityComponent>().TryGet(ability);
    return component != nullptr && component->Owner.Unpack(world, owner);
}

void AbilityUse::BeginAttack(World* world, std::int32_t owner, std::int32_t ability, int animationId, float duration)
{
    // Reuses a state already there, so a new attack replaces the damage dealer. While the state is
    // present, AbilityPanelView::ClickAbility refuses further uses.
    EcsExtensions::GetOrAddComponent<AttackState>(owner, world).DamageDealer = world->Pack(ability);
    world->GetStore<AimingState>().Remove(owner);
    const auto* animatorComponent = world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(owner);
    if (auto* animator = animatorComponent != nullptr ? animatorComponent->Animator.Get() : nullptr) {
        animator->SetTrigger(Orv::Ecs::AnimatorHelper::AbilityHash);
        animator->SetInteger(Orv::Ecs::AnimatorHelper::AbilityIdHash, animationId);
    }
    // Sent even without an animator, so the end of the attack follows the duration and not the
    // clip.
    EcsExtensions::SendEventWithDelay(owner, EndAttackEvent{}, world, duration);
}

glm::vec3 AbilityUse::Facing(World* world, std::int32_t owner)
{
    // The rotation pivot comes first, as it may face another way than the hero's own transform.
    if (const auto* look = world->GetStore<Orv::Combat::DirectionLookComponent>().TryGet(owner)) {
        if (const auto* pivot = look->RotationPivot.Get()) {
            return pivot->Forward();
        }
    }
    if (const auto* transform = TransformOf(world, owner)) {
        return transform->Forward();
    }
    // With neither pivot nor transform the result has zero length, so check it before normalizing.
    return glm::vec3(0.0f);
}

Engine::Scene::Transform* AbilityUse::TransformOf(World* world, std::int32_t entity)
{
    const auto* component = world->GetStore<Orv::Ecs::TransformComponent>().TryGet(entity);
    return component != nullptr ? component->Transform.Get() : nullptr;
}

} // namespace Orv::Hero
