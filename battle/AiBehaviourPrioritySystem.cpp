/*
 * Chooses between aggressive and default behaviour whenever an enemy's target changes, and takes
 * the target from enemies that stray too far. Two distance checks, one against the cached road and
 * one against the outpost centre, share a grace timer kept in TooFarToAgroComponent. When it has
 * run out they block and remove the target and send TargetUpdateEvent; SetAggressiveOrDefault
 * answers that event with an AiBehaviourAttachRequest, which is why the checks run first. The
 * block holds until OnFollowPathEvent lifts it here.
 */
#include "battle/AiBehaviourPrioritySystem.h"

#include "battle/AggressiveBehaviourComponent.h"
#include "battle/AggressiveDataComponent.h"
#include "battle/AiBehaviourAttachRequest.h"
#include "battle/AiDisabledFlag.h"
#include "battle/AiHelper.h"
#include "battle/AlwaysAggressiveComponent.h"
#include "battle/CachePathComponent.h"
#include "battle/DefenceDataComponent.h"
#include "battle/IdleFlag.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationHelper.h"
#include "battle/OnFollowPathEvent.h"
#include "battle/OutpostEnemyComponent.h"
#include "battle/OutpostViewComponent.h"
#include "battle/TooFarToAgroComponent.h"
#include "battle/UseAgroLimitFlag.h"
#include "combat/BlockTargetComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetUpdateEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "engine/core/Prefetch.h"
#include "hero/AttackState.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::AiBehaviourComponent;
using Orv::Ecs::EcsExtensions;

void AiBehaviourPrioritySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _targetUpdateEvent =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, Orv::Combat::TargetUpdateEvent>>();
    // An attack under way is not broken off by distance, and an enemy whose target is already
    // blocked is not judged again. Those that are always aggressive have no distance limit.
    _aggressivesWhoCanFollowFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, CachePathComponent, AggressiveDataComponent>,
                           Exclude<Orv::Hero::AttackState, Orv::Combat::BlockTargetComponent, AiDisabledFlag,
                                   AlwaysAggressiveComponent>>();
    // Same exclusions as for the road, plus idle enemies.
    _aggressivesWhoCanDefenceFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, DefenceDataComponent, AggressiveDataComponent>,
                           Exclude<Orv::Hero::AttackState, IdleFlag, Orv::Combat::BlockTargetComponent, AiDisabledFlag,
                                   AlwaysAggressiveComponent>>();
    _forcedAllowTargetFilter = &_world->GetFilter<Include<OnFollowPathEvent, Orv::Combat::BlockTargetComponent>>();
    _agroLimitFilter = &_world->GetFilter<Include<AggressiveBehaviourComponent, UseAgroLimitFlag>>();
    _deadAiFilter = &_world->GetFilter<
        Include<AiBehaviourComponent, NavigationComponent, Orv::Ecs::DeadComponent, Orv::Ecs::OnDeathEvent>>();
    const auto* storage = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    // Without a config the limit is 0, so no enemy carrying UseAgroLimitFlag can turn aggressive;
    // the others are unaffected.
    _agroLimit = storage != nullptr && storage->EnemiesConfig != nullptr ? storage->EnemiesConfig->EnemiesSettings.AgroLimit : 0;
}

void AiBehaviourPrioritySystem::Run(SystemGroup&)
{
    CheckOutOfPath();
    CheckOutOfDefenceRadius();
    SetAggressiveOrDefault();
    TryForcedAllowTarget();
    StopDeadAi();
}

// The first two callbacks only warm the cache and have no effect on the result. They are split
// because the second reads the agent to find its transform, so the agent's own memory should be on
// its way by then. The third does the check.
void AiBehaviourPrioritySystem::CheckOutOfPath()
{
    auto& tooFar = _world->GetStore<TooFarToAgroComponent>();
    // Bound by memory: each agent, its token, its transform and its cached road lie apart on the heap.
    _aggressivesWhoCanFollowFilter->EachAhead<NavigationComponent, CachePathComponent, AggressiveDataComponent>(
        Filter::DefaultAhead,
        [](const NavigationComponent& navigation, const CachePathComponent& cache, const AggressiveDataComponent&) {
            navigation.Agent.Prefetch(sizeof(Engine::Nav::NavAgent));
            Engine::Core::PrefetchBytes(cache.OrderedNodes.data(), cache.OrderedNodes.size() * sizeof(glm::vec3));
        },
        [](const NavigationComponent& navigation, const CachePathComponent&, const AggressiveDataComponent&) {
            if (const auto* agent = navigation.Agent.Get(); agent != nullptr) {
                agent->GetTransform().PrefetchPose();
            }
        },
        [&](std::int32_t entity, NavigationComponent& navigation, CachePathComponent& cache,
            AggressiveDataComponent& data) {
            if (!NavigationHelper::IsCloseToPath(navigation.Agent.Get(), cache.OrderedNodes,
                                                 data.AllowableDistanceFromPath)) {
                TrySetTooFarAndBlockTarget(entity);
            } else if (tooFar.Has(entity)) {
                // Back near the road in time: the timer is dropped, so the next departure gets the
                // full grace period again.
                ClearTooFarToAgro(entity);
            }
        });
}

// Measures from the centre of the linked outpost, with AllowableDistanceFromPath serving as the
// radius. An enemy without a link, or whose outpost, view or centre is missing, is not limited by
// this check.
void AiBehaviourPrioritySystem::CheckOutOfDefenceRadius()
{
    auto& outposts = _world->GetStore<OutpostEnemyComponent>();
    auto& views = _world->GetStore<OutpostViewComponent>();
    for (const auto entity : *_aggressivesWhoCanDefenceFilter) {
        if (!outposts.Has(entity)) {
            continue;
        }
        std::int32_t outpost = NoEntity;
        if (!outposts.Get(entity).LinkedOutpost.Unpack(_world, outpost) || !views.Has(outpost)) {
            continue;
        }
        const auto* center = views.Get(outpost).OutpostCenter.Get();
        if (center == nullptr) {
            continue;
        }
        const float distance = _world->GetStore<AggressiveDataComponent>().Get(entity).AllowableDistanceFromPath;
        if (!NavigationHelper::IsInDistance(_world, entity, center->Position(), distance)) {
            TrySetTooFarAndBlockTarget(entity);
        }
    }
}

// No target leads to the default behaviour, and a target with room under the limit to the
// aggressive one. When the limit is reached no request is written and the enemy keeps what it is
// doing.
void AiBehaviourPrioritySystem::SetAggressiveOrDefault()
{
    auto& targets = _world->GetStore<Orv::Combat::TargetComponent>();
    auto& behaviours = _world->GetStore<AiBehaviourComponent>();
    auto& requests = _world->GetStore<AiBehaviourAttachRequest>();
    for (const auto entity : *_targetUpdateEvent) {
        std::shared_ptr<const IBehaviourComponent> next;
        if (!targets.Has(entity)) {
            next = behaviours.Get(entity).DefaultBehaviourComponent;
        } else if (CheckAgroCondition(entity)) {
            next = std::make_shared<AggressiveBehaviourComponent>();
        } else {
            continue;
        }
        // One pending request at most: a newer choice replaces one still waiting (during a pause).
        (requests.Has(entity) ? requests.Get(entity) : requests.Add(entity)).BehaviourComponent = std::move(next);
    }
}

// Only enemies that are aggressive and carry the flag count towards the limit. With a limit of 3,
// a count of 2 lets one more in and a count of 3 refuses it.
bool AiBehaviourPrioritySystem::CheckAgroCondition(std::int32_t entity) const
{
    if (!_world->GetStore<UseAgroLimitFlag>().Has(entity)) {
        return true;
    }
    return _agroLimitFilter->GetEntitiesCount() < _agroLimit;
}

void AiBehaviourPrioritySystem::TryForcedAllowTarget()
{
    auto& blocks = _world->GetStore<Orv::Combat::BlockTargetComponent>();
    for (const auto entity : *_forcedAllowTargetFilter) {
        blocks.Remove(entity);
    }
}

// Requires the death event as well as DeadComponent, so a body is not shut down again in later
// runs once the event is gone. Searcher, agent and avoidance are each optional.
void AiBehaviourPrioritySystem::StopDeadAi()
{
    auto& navigation = _world->GetStore<NavigationComponent>();
    for (const auto entity : *_deadAiFilter) {
        NavigationHelper::StopNavigationAndClearData(_world, entity);
        const auto& nav = navigation.Get(entity);
        if (auto* searcher = nav.PathSearcher.Get(); searcher != nullptr) {
            searcher->SetEnabled(false);
        }
        if (auto* agent = nav.Agent.Get(); agent != nullptr) {
            agent->SetEnabled(false);
        }
        if (auto* avoidance = nav.AvoidanceController.Get(); avoidance != nullptr) {
            avoidance->SetEnabled(false);
        }
        AiHelper::UpdateAiActivity(_world, entity);
    }
}

// Deletes the timer entity together with the component; otherwise a cancelled timer would live on
// with nobody referring to it. Unpack fails for one that has already run out.
void AiBehaviourPrioritySystem::ClearTooFarToAgro(std::int32_t entity)
{
    auto& tooFar = _world->GetStore<TooFarToAgroComponent>();
    if (!tooFar.Has(entity)) {
        return;
    }
    std::int32_t timer = NoEntity;
    if (tooFar.Get(entity).StopAgroDelayEntity.Unpack(_world, timer)) {
        _world->DeleteEntity(timer);
    }
    tooFar.Remove(entity);
}

// Starts the grace period and expects an enemy that has no TooFarToAgroComponent yet. With a
// TimeToReachPath of 0 or less no timer is created, so there is nothing to wait for at the next
// check.
void AiBehaviourPrioritySystem::SetTooFarChecks(std::int32_t entity)
{
    const float grace = _world->GetStore<AggressiveDataComponent>().Get(entity).TimeToReachPath;
    PackedEntity timer;
    if (grace > 0.0f) {
        timer = Orv::Ecs::WorldExtension::CreateDelayEntity(_world, grace);
    }
    _world->GetStore<TooFarToAgroComponent>().Add(entity).StopAgroDelayEntity = timer;
}

// Called on every run while the enemy is too far away, and acts in stages. With a grace of 2, the
// first call starts the timer, calls during the next 2 seconds return early, and the first call
// after the timer entity is gone takes the target away.
void AiBehaviourPrioritySystem::TrySetTooFarAndBlockTarget(std::int32_t entity)
{
    auto& tooFar = _world->GetStore<TooFarToAgroComponent>();
    if (!tooFar.Has(entity)) {
        SetTooFarChecks(entity);
        return;
    }
    if (tooFar.Get(entity).StopAgroDelayEntity.IsAlive(_world)) {
        return;
    }
    ClearTooFarToAgro(entity);
    // Besides blocking the target, this takes the enemy out of both distance filters, so the grace
    // period does not start over while the block lasts.
    EcsExtensions::GetOrAddComponent<Orv::Combat::BlockTargetComponent>(entity, _world);
    _world->GetStore<Orv::Combat::TargetComponent>().Remove(entity);
    // Sent after the target is removed, because SetAggressiveOrDefault picks the default behaviour
    // only when it finds no TargetComponent.
    EcsExtensions::SendEvent<Orv::Combat::TargetUpdateEvent>(_world, entity);
}

} // namespace Orv::Battle
