/*
 * Turns a use of the basic attack into timed hits and ends the attack when its clip is over.
 * Starting puts AttackState on the hero, a delay on the ability and one command entity per hit
 * event of the clip, each with its own delay and a copy of the target. A command whose delay has
 * gone is picked up in a later run, sent out as an attack event and deleted. Hero and ability are
 * released separately: the delayed EndAttackEvent frees the hero, the removal of the
 * DelayComponent frees the ability.
 */
#include "hero/PlayerBasicAbilitySystem.h"

#include "hero/AbilityComponent.h"
#include "hero/AimingState.h"
#include "hero/AnimationCommandRequest.h"
#include "hero/AnimationShotHandler.h"
#include "hero/AttackState.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/BuffedShotsFeedbackComponent.h"
#include "hero/ComboComponent.h"
#include "hero/EndAttackEvent.h"
#include "hero/OnPlayerAttackedEvent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/ShotHandlerComponent.h"
#include "hero/ShotsFeedbackComponent.h"
#include "hero/UseAbilityEvent.h"

#include "battle/EnemyComponent.h"
#include "combat/AttackEvent.h"
#include "combat/DamageBuffComponent.h"
#include "combat/DirectionLookComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/HitEffectComponent.h"
#include "combat/OnAttackInitEvent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetHelper.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/ReloadingComponent.h"
#include "ecs/utils/AnimatorHelper.h"
#include "engine/core/Time.h"

#include <string_view>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

namespace {

// Either text of the event may mark a hit, at any position in it. The search is case-sensitive:
// "Attack_L" matches, "attack" does not.
bool IsHit(const Engine::Anim::AnimationEvent& event)
{
    return event.StringParameter.find("Attack") != std::string::npos ||
           event.FunctionName.find("Attack") != std::string::npos;
}
} // namespace

void PlayerBasicAbilitySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // An ability still holding the DelayComponent of its last attack is left out, so a use request
    // cannot start a second attack over a running clip.
    _basicAttackCall = &_world->GetFilter<Include<UseAbilityEvent, BasicAbilityComponent, AbilityComponent, PlayerAbilityFlag>,
                                          Exclude<Orv::Ecs::DelayComponent>>();
    _abilityEventFilter = &_world->GetFilter<Include<AnimationCommandRequest, BasicAbilityComponent,
                                                     Orv::Ecs::EntityLinkComponent, PlayerAbilityFlag>,
                                             Exclude<Orv::Ecs::DelayComponent>>();
    _enemies = &_world->GetFilter<Include<Orv::Battle::EnemyComponent, Orv::Ecs::TransformComponent>,
                                  Exclude<Orv::Ecs::DeadComponent>>();
}

void PlayerBasicAbilitySystem::Run(SystemGroup&)
{
    // The ids are copied out first because StartAttack adds components these filters test and
    // HandleEvent deletes entities; both would change a filter while it is being walked.
    _due.clear();
    for (const std::int32_t ability : *_basicAttackCall) {
        _due.push_back(ability);
    }
    for (const std::int32_t ability : _due) {
        StartAttack(ability);
    }
    _due.clear();
    for (const std::int32_t command : *_abilityEventFilter) {
        _due.push_back(command);
    }
    for (const std::int32_t command : _due) {
        HandleEvent(command);
    }
}

std::int32_t PlayerBasicAbilitySystem::FindTarget(std::int32_t attacker, float maxDistance)
{
    auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().Get(attacker).Transform.Get();
    if (transform == nullptr) {
        return -1;
    }
    const glm::vec3 origin = transform->Position();
    // This is the squared reach, so the distance the helper fills in has to be squared as well: a
    // reach of 5 gives a limit of 25. Lowering the limit to each accepted distance leaves the
    // nearest candidate at the end; with none accepted the result stays -1.
    float best = maxDistance * maxDistance;
    std::int32_t result = -1;
    for (const std::int32_t candidate : *_enemies) {
        float distance = 0.0f;
        // Equal distances go to the later candidate.
        if (Orv::Combat::TargetHelper::AllowToBeTarget(_world, candidate, origin, distance, true) && distance <= best) {
            result = candidate;
            best = distance;
        }
    }
    return result;
}

std::int32_t PlayerBasicAbilitySystem::FindTargetInLookDirection(std::int32_t attacker, float maxDistance)
{
    auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().Get(attacker).Transform.Get();
    const auto* look = _world->GetStore<Orv::Combat::DirectionLookComponent>().TryGet(attacker);
    if (transform == nullptr || look == nullptr || !look->RotationPivot) {
        return -1;
    }
    auto* hit = Orv::Combat::TargetHelper::GetFirstEnemyInDirection(transform->Position(), look->RotationPivot->Forward(),
                                                                     maxDistance);
    std::int32_t id = -1;
    // The hit names its entity by a packed reference, which does not unpack once that entity is
    // gone; this counts as no target.
    if (hit == nullptr || !hit->Entity.Unpack(_world, id)) {
        return -1;
    }
    return id;
}

int PlayerBasicAbilitySystem::GetCombo(std::int32_t ability)
{
    auto& combo = _world->GetStore<ComboComponent>().Get(ability);
    const float now = static_cast<float>(Engine::Core::Time::TimeSinceStart());
    int step = 0;
    if (now <= combo.AttackStartedTime + combo.MaxTimeBetweenAttacks) {
        step = combo.CurrentComboAttack + 1;
        if (step >= static_cast<int>(combo.BasicCombo.size())) {
            step = 0;
        }
    }
    combo.AttackStartedTime = now;
    combo.CurrentComboAttack = step;
    return step;
}

// Chooses the feedbacks the hero's shot handler holds for this attack: the buffed pair while the
// ability has a DamageBuffComponent, else the normal ones. With neither, both are cleared so that
// those of an earlier attack do not linger.
void PlayerBasicAbilitySystem::SetShotFeedbacks(std::int32_t owner, std::int32_t ability)
{
    const auto* handlerComponent = _world->GetStore<ShotHandlerComponent>().TryGet(owner);
    AnimationShotHandler* handler = handlerComponent != nullptr ? handlerComponent->Handler.Get() : nullptr;
    if (handler == nullptr) {
        return;
    }
    const auto* buffed = _world->GetStore<BuffedShotsFeedbackComponent>().TryGet(ability);
    if (buffed != nullptr && _world->GetStore<Orv::Combat::DamageBuffComponent>().Has(ability)) {
        handler->LeftShotFeedback = buffed->LeftShotFeedback;
        handler->RightShotFeedback = buffed->RightShotFeedback;
    } else if (const auto* normal = _world->GetStore<ShotsFeedbackComponent>().TryGet(ability)) {
        handler->Setup(*normal);
    } else {
        handler->LeftShotFeedback.Reset(nullptr);
        handler->RightShotFeedback.Reset(nullptr);
    }
}

void PlayerBasicAbilitySystem::StartAttack(std::int32_t ability)
{
    std::int32_t owner = NoEntity;
    if (!_world->GetStore<AbilityComponent>().Get(ability).Owner.Unpack(_world, owner)) {
        return;
    }
    auto& targets = _world->GetStore<Orv::Combat::TargetComponent>();
    // AimingState decides which search is used, so it is removed only further down, after the
    // target is chosen.
    if (!targets.Has(owner)) {
        const float reach = _world->GetStore<BasicAbilityComponent>().Get(ability).MaxDistance;
        const std::int32_t target = _world->GetStore<AimingState>().Has(owner) ? FindTargetInLookDirection(owner, reach)
                                                                               : FindTarget(owner, reach);
        // An entity id of 0 is never taken as a target.
        if (target >= 1) {
            targets.Add(owner).Target = _world->Pack(target);
        }
    }
    // AttackState also makes PlayerMoveSystem stop the hero and PlayerDirectionLookSystem skip it,
    // until PlayerEndAttackSystem removes the state.
    EcsExtensions::GetOrAddComponent<AttackState>(owner, _world).DamageDealer = _world->Pack(ability);
    const int step = GetCombo(ability);
    SetShotFeedbacks(owner, ability);
    _world->GetStore<Orv::Combat::HitEffectComponent>().Remove(ability);
    auto* animatorComponent = _world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(owner);
    if (auto* animator = animatorComponent != nullptr ? animatorComponent->Animator.Get() : nullptr) {
        animator->SetInteger(Orv::Ecs::AnimatorHelper::ComboHash, step);
    }
    EcsExtensions::SendEvent<Orv::Combat::OnAttackInitEvent>(_world, owner);
    _world->GetStore<AimingState>().Remove(owner);

    const auto& combo = _world->GetStore<ComboComponent>().Get(ability);
    // The index is checked again because an empty combo still yields step 0. The clip is then
    // null, the attack lasts 1 second and makes no hits.
    const std::shared_ptr<const Engine::Anim::AnimationClip> clip =
        step < static_cast<int>(combo.BasicCombo.size()) ? combo.BasicCombo[static_cast<std::size_t>(step)] : nullptr;
    const float delay = clip != nullptr ? clip->Length : 1.0f;
    // The same length blocks the ability, fills its reloading state and delays the hero's end
    // event. All three are set before the return below, so an attack without a clip still ends.
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(ability).TimeLeft = delay;
    EcsExtensions::GetOrAddComponent<Orv::Ecs::ReloadingComponent>(ability, _world) = {delay, delay};
    EcsExtensions::SendEventWithDelay(owner, EndAttackEvent{}, _world, delay);
    if (clip == nullptr) {
        return;
    }
    const auto* target = targets.TryGet(owner);
    // A copy is taken because the loop adds to the very store this pointer points into. Without a
    // target the commands carry none, and HandleEvent drops them without an attack event.
    const std::optional<Orv::Combat::TargetComponent> targetAtStart =
        target != nullptr ? std::optional<Orv::Combat::TargetComponent>(*target) : std::nullopt;
    for (const auto& event : clip->Events) {
        if (!IsHit(event)) {
            continue;
        }
        const std::int32_t command = _world->NewEntity();
        _world->GetStore<AnimationCommandRequest>().Add(command).Param = event.StringParameter;
        _world->GetStore<Orv::Ecs::DelayComponent>().Add(command).TimeLeft = event.Time;
        _world->GetStore<BasicAbilityComponent>().Add(command);
        _world->GetStore<Orv::Ecs::EntityLinkComponent>().Add(command).Link = _world->Pack(ability);
        _world->GetStore<PlayerAbilityFlag>().Add(command);
        if (targetAtStart) {
            _world->GetStore<Orv::Combat::TargetComponent>().Add(command) = *targetAtStart;
        }
    }
}

void PlayerBasicAbilitySystem::HandleEvent(std::int32_t command)
{
    const auto link = _world->GetStore<Orv::Ecs::EntityLinkComponent>().Get(command).Link;
    const auto* target = _world->GetStore<Orv::Combat::TargetComponent>().TryGet(command);
    std::int32_t ability = NoEntity;
    if (link.Unpack(_world, ability) && target != nullptr) {
        EcsExtensions::SendEvent(_world, Orv::Combat::AttackEvent{link, target->Target, Orv::Ecs::Owner::Player});
        EcsExtensions::SendEvent<OnPlayerAttackedEvent>(_world);
        PlayHitEffect(ability, target->Target);
    }
    // The command goes whether or not it made a hit; left alive, it would match the filter again
    // on the next run and repeat itself.
    _world->DeleteEntity(command);
}

void PlayerBasicAbilitySystem::PlayHitEffect(std::int32_t ability, const PackedEntity& victim)
{
    // The hit shows only while both the hero and its target still exist; the attack event goes out either way
    // and the damage pipeline judges a dead victim.
    std::int32_t owner = NoEntity;
    std::int32_t target = NoEntity;
    if (!_world->GetStore<AbilityComponent>().Get(ability).Owner.Unpack(_world, owner) || !victim.Unpack(_world, target)) {
        return;
    }
    const auto* look = _world->GetStore<Orv::Combat::DirectionLookComponent>().TryGet(owner);
    const Engine::Scene::Transform* pivot = look != nullptr ? look->RotationPivot.Get() : nullptr;
    if (pivot == nullptr) {
        const auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().TryGet(owner);
        pivot = transform != nullptr ? transform->Transform.Get() : nullptr;
    }
    if (pivot == nullptr) {
        return;
    }
    Orv::Combat::EffectsHelper::PlayHitEffect(_world, ability, target, *pivot, true, false, Orv::Core::EffectType::BasicHit);
}

void PlayerEndAttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // AttackState is required beside the event, so removing it in Run takes the hero out of this
    // filter even if the event is still there.
    _endAttackFilter = &_world->GetFilter<Include<PlayerComponent, EndAttackEvent, AttackState>>();
}

void PlayerEndAttackSystem::Run(SystemGroup&)
{
    _ended.clear();
    for (const std::int32_t hero : *_endAttackFilter) {
        _ended.push_back(hero);
    }
    for (const std::int32_t hero : _ended) {
        // Dropping the target lets the next attack search afresh and hands the facing back to the
        // joystick.
        _world->GetStore<Orv::Combat::TargetComponent>().Remove(hero);
        _world->GetStore<AttackState>().Remove(hero);
        auto* animatorComponent = _world->GetStore<Orv::Ecs::AnimatorComponent>().TryGet(hero);
        if (auto* animator = animatorComponent != nullptr ? animatorComponent->Animator.Get() : nullptr) {
            animator->SetInteger(Orv::Ecs::AnimatorHelper::AbilityIdHash, -1);
        }
    }
}

} // namespace Orv::Hero
