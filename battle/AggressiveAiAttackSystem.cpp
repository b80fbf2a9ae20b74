/*
 * Drives one enemy attack through components and small helper entities instead of timers in the
 * system itself. HandleStartAttack marks the enemy with AttackState and turns the clip's events
 * into delayed command entities; HandleAbilityEvent later picks up each command whose delay is
 * gone and follows its links back to the enemy. A refused hit and a finished clip both end in
 * Prevent, which moves the enemy from AttackState to AttackCooldownComponent. The filters rest on
 * those two components, so they decide which step an enemy takes part in.
 */
#include "battle/AggressiveAiAttackSystem.h"

#include "battle/AggressiveBehaviourComponent.h"
#include "battle/AggressiveDataComponent.h"
#include "battle/AiDisabledFlag.h"
#include "battle/AnimationClipComponent.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationHelper.h"
#include "combat/AbilityHelper.h"
#include "combat/AttackByTypeRequest.h"
#include "combat/AttackCooldownComponent.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/HealthComponent.h"
#include "combat/OnAttackInitEvent.h"
#include "combat/TargetComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/PauseComponent.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "hero/AbilityComponent.h"
#include "hero/AnimationCommandRequest.h"
#include "hero/AttackState.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/EndAttackEvent.h"
#include "hero/PlayerAbilityFlag.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Combat::TargetComponent;
using Orv::Ecs::AiBehaviourComponent;
using Orv::Ecs::EcsExtensions;
using Orv::Hero::AttackState;
using Orv::Hero::EndAttackEvent;

namespace {
// Both names schedule a hit in the same way. They differ in one point: a single event with the
// second name keeps HandleStartAttack from scheduling the end of the attack.
constexpr const char* AttackParam = "Attack";
constexpr const char* AttackWithLoopParam = "AttackWithLoop";
}

void AggressiveAiAttackSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _pauseFilter = &_world->GetFilter<Include<Orv::Ecs::PauseComponent>>();
    // AttackState and the cooldown are excluded so that one attack runs at a time.
    // DestinationReachedComponent is required and Prevent removes it, so each further attack waits
    // for a new arrival.
    _readyToAttackFilter = &_world->GetFilter<
        Include<AiBehaviourComponent, TargetComponent, AggressiveBehaviourComponent, Orv::Ecs::DestinationReachedComponent,
                Orv::Combat::BasicAbilityLinkComponent>,
        Exclude<AiDisabledFlag, AttackState, Orv::Combat::AttackCooldownComponent>>();
    _attackRotationFilter = &_world->GetFilter<
        Include<AiBehaviourComponent, NavigationComponent, TargetComponent, AggressiveBehaviourComponent, AttackState>,
        Exclude<AiDisabledFlag>>();
    _attackCooldownRotationFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, TargetComponent,
                                   AggressiveBehaviourComponent, Orv::Combat::AttackCooldownComponent>,
                           Exclude<AiDisabledFlag>>();
    _endAttackFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, Orv::Ecs::TransformComponent, AggressiveBehaviourComponent,
                                   EndAttackEvent, Orv::Combat::BasicAbilityLinkComponent>>();
    // A command carries a DelayComponent from its creation and matches only once that is gone.
    // Commands flagged as the player's are left alone.
    _abilityEventFilter = &_world->GetFilter<
        Include<Orv::Hero::AnimationCommandRequest, Orv::Hero::BasicAbilityComponent, Orv::Ecs::EntityLinkComponent>,
        Exclude<Orv::Hero::PlayerAbilityFlag, Orv::Ecs::DelayComponent>>();
}

void AggressiveAiAttackSystem::Run(SystemGroup&)
{
    if (!_pauseFilter->IsEmpty()) {
        return;
    }
    // A command created here still has its DelayComponent, so even a hit at time 0 is not struck
    // by HandleAbilityEvent in the same run.
    HandleStartAttack();
    HandleAbilityEvent();
    HandleRotation(*_attackRotationFilter, true);
    HandleRotation(*_attackCooldownRotationFilter, false);
    HandleEndAttack();
}

// Starts the attack and schedules its whole course up front. A clip of length 1.2 with "Attack"
// events at 0.4 and 0.8 yields two commands with those delays and one EndAttackEvent delayed by
// 1.2.
void AggressiveAiAttackSystem::HandleStartAttack()
{
    auto& links = _world->GetStore<Orv::Combat::BasicAbilityLinkComponent>();
    auto& states = _world->GetStore<AttackState>();
    auto& clips = _world->GetStore<AnimationClipComponent>();
    for (const auto entity : *_readyToAttackFilter) {
        const PackedEntity ability = links.Get(entity).AbilityEntity;
        states.Add(entity).DamageDealer = ability;
        EcsExtensions::SendEvent<Orv::Combat::OnAttackInitEvent>(_world, entity);
        NavigationHelper::StopNavigationAndClearData(_world, entity);

        std::int32_t abilityEntity = NoEntity;
        // Unpack fails when the ability entity is gone; the store is then not asked at all and the
        // attack counts as having no clip.
        const AnimationClipComponent* clip = ability.Unpack(_world, abilityEntity) ? clips.TryGet(abilityEntity) : nullptr;
        if (clip == nullptr || clip->Clip == nullptr) {
            // Nothing would ever end this attack: end it in the next frame, striking nothing.
            EcsExtensions::SendEventWithDelay<EndAttackEvent>(entity, EndAttackEvent{}, _world, 0.0f);
            continue;
        }
        bool looped = false;
        for (const auto& event : clip->Clip->Events) {
            if (event.StringParameter == AttackParam) {
                SendAnimationRequest(event, ability);
            } else if (event.StringParameter == AttackWithLoopParam) {
                SendAnimationRequest(event, ability);
                looped = true;
            }
        }
        // A looped attack has no planned end. It lasts until a hit finds no valid target and calls
        // Prevent, or until AttackState is removed from elsewhere, as on a behaviour change.
        if (!looped) {
            EcsExtensions::SendEventWithDelay<EndAttackEvent>(entity, EndAttackEvent{}, _world, clip->Clip->Length);
        }
    }
}

// Each hit gets an entity of its own because one attack can have several hits waiting, each with
// its own delay. The link names the ability, not the enemy; ProduceAttack finds the enemy through
// the ability's owner.
void AggressiveAiAttackSystem::SendAnimationRequest(const Engine::Anim::AnimationEvent& event, PackedEntity abilityEntity)
{
    const std::int32_t command = _world->NewEntity();
    _world->GetStore<Orv::Hero::AnimationCommandRequest>().Add(command).Param = event.StringParameter;
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(command).TimeLeft = event.Time;
    // Added only so that the command matches _abilityEventFilter. Its values stay at their
    // defaults; HaveTarget reads the real ones through the enemy's ability link.
    _world->GetStore<Orv::Hero::BasicAbilityComponent>().Add(command);
    _world->GetStore<Orv::Ecs::EntityLinkComponent>().Add(command).Link = abilityEntity;
}

void AggressiveAiAttackSystem::HandleAbilityEvent()
{
    for (const auto command : *_abilityEventFilter) {
        ProduceAttack(command);
        // The command is deleted whether or not it led to a strike, so a hit is judged exactly
        // once.
        _world->DeleteEntity(command);
    }
}

// Follows command, ability and owner in turn. Either entity may have vanished during the wind-up,
// and then the hit is dropped without touching any attack state.
void AggressiveAiAttackSystem::ProduceAttack(std::int32_t abilityEvent)
{
    std::int32_t ability = NoEntity;
    if (!_world->GetStore<Orv::Ecs::EntityLinkComponent>().Get(abilityEvent).Link.Unpack(_world, ability)) {
        return;
    }
    const auto* owned = _world->GetStore<Orv::Hero::AbilityComponent>().TryGet(ability);
    std::int32_t owner = NoEntity;
    if (owned == nullptr || !owned->Owner.Unpack(_world, owner)) {
        return;
    }
    const auto* data = _world->GetStore<AggressiveDataComponent>().TryGet(owner);
    std::int32_t target = NoEntity;
    // An enemy without tuning data is not held to a distance and may strike however far its target
    // has moved.
    if (!HaveTarget(owner, target, data != nullptr && data->CheckDistanceWhenAttacked)) {
        return;
    }
    // Two hits in one frame ask once: the attack system serves one request per frame.
    EcsExtensions::GetOrAddComponent<Orv::Combat::AttackByTypeRequest>(owner, _world);
}

// Not a plain query: a false result has already ended the attack through Prevent. Read
// targetEntity only after a true result, since a refused target may still be left in it.
bool AggressiveAiAttackSystem::HaveTarget(std::int32_t originEntity, std::int32_t& targetEntity, bool checkAttackDistance)
{
    targetEntity = NoEntity;
    const auto* target = _world->GetStore<TargetComponent>().TryGet(originEntity);
    bool valid = target != nullptr && !_world->GetStore<Orv::Ecs::DeadComponent>().Has(originEntity) &&
                 target->Target.Unpack(_world, targetEntity);
    if (valid) {
        // A target that died after the wind-up takes no hit, even before its death is made final.
        const auto* health = _world->GetStore<Orv::Combat::HealthComponent>().TryGet(targetEntity);
        valid = !_world->GetStore<Orv::Ecs::DeadComponent>().Has(targetEntity) &&
                (health == nullptr || health->Value > 0.0f);
    }
    Orv::Hero::BasicAbilityComponent ability;
    // The ability must be readable even when distance is not checked, so an enemy that lost its
    // basic ability cannot strike.
    valid = valid && _world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().Has(originEntity) &&
            Orv::Combat::AbilityHelper::GetBasicAbilityValueByLink(_world, originEntity, ability);
    if (valid && checkAttackDistance) {
        auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
        const auto* from = transforms.TryGet(originEntity);
        const auto* to = transforms.TryGet(targetEntity);
        const auto* fromTransform = from != nullptr ? from->Transform.Get() : nullptr;
        const auto* toTransform = to != nullptr ? to->Transform.Get() : nullptr;
        if (fromTransform == nullptr || toTransform == nullptr) {
            valid = false;
        } else {
            const glm::vec3 d = toTransform->Position() - fromTransform->Position();
            // Compares squares to avoid a square root, with height included and the exact limit
            // still in reach. For a MaxDistance of 3, an offset of (2, 0, 2) gives 8 against 9 and
            // passes, while (3, 0, 1) gives 10 and fails.
            valid = glm::dot(d, d) <= ability.MaxDistance * ability.MaxDistance;
        }
    }
    if (!valid) {
        Prevent(originEntity);
    }
    return valid;
}

// The common exit from an attack. Without tuning, or with a cooldown of 0 or less, no cooldown
// component is added and only the next arrival holds back a new attack.
void AggressiveAiAttackSystem::Prevent(std::int32_t originEntity)
{
    _world->GetStore<AttackState>().Remove(originEntity);
    const auto* data = _world->GetStore<AggressiveDataComponent>().TryGet(originEntity);
    if (data != nullptr && data->Cooldown > 0.0f) {
        auto& cooldown = EcsExtensions::GetOrAddComponent<Orv::Combat::AttackCooldownComponent>(originEntity, _world);
        cooldown.DelayEntity = Orv::Ecs::WorldExtension::CreateDelayEntity(_world, data->Cooldown);
    }
    _world->GetStore<Orv::Ecs::DestinationReachedComponent>().Remove(originEntity);
}

// Turns each enemy in the filter a limited step towards its target. Attackers are passed with
// checkAllowRotation set, so their tuning can forbid the turn; for cooling-down enemies that
// setting is ignored.
void AggressiveAiAttackSystem::HandleRotation(Filter& filter, bool checkAllowRotation)
{
    auto& data = _world->GetStore<AggressiveDataComponent>();
    auto& navigation = _world->GetStore<NavigationComponent>();
    auto& targets = _world->GetStore<TargetComponent>();
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    const float deltaTime = Engine::Core::Time::DeltaTime();
    for (const auto entity : filter) {
        const auto* tuning = data.TryGet(entity);
        if (tuning == nullptr || (checkAllowRotation && !tuning->AllowRotationWhenAttacked)) {
            continue;
        }
        std::int32_t target = NoEntity;
        if (!targets.Get(entity).Target.Unpack(_world, target)) {
            continue;
        }
        const auto* targetTransform = transforms.TryGet(target);
        auto* agent = navigation.Get(entity).Agent.Get();
        if (targetTransform == nullptr || targetTransform->Transform.Get() == nullptr || agent == nullptr) {
            continue;
        }
        const glm::vec3 position = agent->Position();
        const glm::vec3 direction = targetTransform->Transform.Get()->Position() - position;
        const glm::quat look = Engine::Core::MathUtil::LookRotation(direction);
        const glm::quat current = agent->Rotation();
        // A quaternion and its negative describe the same rotation, hence the absolute value. The
        // cap at 1 keeps rounding errors from making acos return NaN.
        const float d = std::min(std::abs(glm::dot(current, look)), 1.0f);
        // The dot product is the cosine of half the angle: 0.9239 gives 22.5 degrees, doubled to
        // 45. Values almost at 1 count as already aligned.
        const float angle = d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * 57.29578f;
        // A dead zone against constant small corrections: with a minimum of 5, an enemy 3 degrees
        // off stays as it is.
        if (angle < tuning->AttackMinRotationAngle) {
            continue;
        }
        // AttackRotationSpeed scales the agent's own speed. With 0.5, a RotationSpeed of 360 and a
        // frame of 0.02, the step is at most 3.6 degrees.
        const float maxDegrees = tuning->AttackRotationSpeed * agent->RotationSpeed * deltaTime;
        // The current position is handed back unchanged, so this turns the agent without moving
        // it.
        agent->FinalizeMovement(position, agent->SimulateRotationTowards(direction, maxDegrees));
    }
}

void AggressiveAiAttackSystem::HandleEndAttack()
{
    for (const auto entity : *_endAttackFilter) {
        Prevent(entity);
    }
}

} // namespace Orv::Battle
