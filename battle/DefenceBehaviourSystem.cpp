/*
 * Moves a defender through its three states by reacting to requests and to the components
 * navigation leaves on it. A defender out of its radius is sent to its return pivot, and on
 * arrival it goes back to defending and is announced as ready. Each handler changes the state or
 * removes the request it answered, so a case is not handled twice. The entity's components carry
 * the progress from frame to frame; the system itself keeps just its world and filters.
 */
#include "battle/DefenceBehaviourSystem.h"

#include "battle/AiBehaviourDetachRequest.h"
#include "battle/AiDisabledFlag.h"
#include "battle/AiInitializedRequest.h"
#include "battle/DefenceBehaviourComponent.h"
#include "battle/DefenceDataComponent.h"
#include "battle/DestinationTransformComponent.h"
#include "battle/IdleFlag.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationHelper.h"
#include "battle/ReadyToDefenceRequest.h"
#include "battle/ReturningToDefenceRequest.h"
#include "combat/BlockTargetComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::AiBehaviourComponent;
using Orv::Ecs::DestinationPositionComponent;
using Orv::Ecs::DestinationReachedComponent;
using Orv::Ecs::EcsExtensions;

void DefenceBehaviourSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _aiInitializedFilter = &_world->GetFilter<Include<AiInitializedRequest, DefenceBehaviourComponent>>();
    _behaviourDetachFilter = &_world->GetFilter<Include<AiBehaviourDetachRequest, DefenceBehaviourComponent>>();
    // A destination position means the entity is already heading somewhere, and a pending return
    // request means the return was already ordered; either one keeps it out of this filter.
    _outOfDefenceFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, DefenceBehaviourComponent>,
                           Exclude<DestinationPositionComponent, AiDisabledFlag, ReturningToDefenceRequest>>();
    _returningToDefenceFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, DefenceBehaviourComponent,
                                   DestinationPositionComponent, DestinationReachedComponent>,
                           Exclude<ReadyToDefenceRequest, IdleFlag, AiDisabledFlag>>();
    _world->GetStore<DefenceBehaviourComponent>();
}

// Initialisation comes first because a new behaviour starts as OutOfDefenceRadius. Its request
// turns that into Defence before the out-of-radius step looks, so a fresh defender is not sent
// back in the same frame.
void DefenceBehaviourSystem::Run(SystemGroup&)
{
    HandleAiInitialized();
    HandleBehaviourDetach();
    HandleOutOfDefenceRadius();
    HandleReturningToDefence();
}

void DefenceBehaviourSystem::HandleAiInitialized()
{
    auto& behaviours = _world->GetStore<DefenceBehaviourComponent>();
    auto& requests = _world->GetStore<AiInitializedRequest>();
    for (const auto entity : *_aiInitializedFilter) {
        behaviours.Get(entity).State = EDefenceState::Defence;
        requests.Remove(entity);
    }
}

// The request is an entity of its own that carries the detached behaviour, while the defender is
// named by a packed reference. If the defender no longer exists, unpacking fails and just the
// request is deleted. Otherwise it stops being idle and is marked ready.
void DefenceBehaviourSystem::HandleBehaviourDetach()
{
    auto& requests = _world->GetStore<AiBehaviourDetachRequest>();
    for (const auto request : *_behaviourDetachFilter) {
        std::int32_t owner = NoEntity;
        if (requests.Get(request).PrevBehaviourOwner.Unpack(_world, owner)) {
            _world->GetStore<IdleFlag>().Remove(owner);
            EcsExtensions::GetOrAddComponent<ReadyToDefenceRequest>(owner, _world);
        }
        _world->DeleteEntity(request);
    }
}

void DefenceBehaviourSystem::HandleOutOfDefenceRadius()
{
    auto& behaviours = _world->GetStore<DefenceBehaviourComponent>();
    auto& data = _world->GetStore<DefenceDataComponent>();
    for (const auto entity : *_outOfDefenceFilter) {
        auto& behaviour = behaviours.Get(entity);
        if (behaviour.State != EDefenceState::OutOfDefenceRadius) {
            continue;
        }
        // The state changes before the destination is set, so the next frame's check passes this
        // entity by. Without defence data, or with its pivot gone, the transform is null, yet the
        // return is still requested.
        behaviour.State = EDefenceState::ReturningToDefence;
        GoToDefencePoint(entity, data.Has(entity) ? data.Get(entity).ReturnPivot.Get() : nullptr);
    }
}

void DefenceBehaviourSystem::GoToDefencePoint(std::int32_t entity, Engine::Scene::Transform* transform)
{
    EcsExtensions::GetOrAddComponent<DestinationTransformComponent>(entity, _world).Value.Reset(transform);
    // A reached mark left from an earlier trip would let HandleReturningToDefence end this return
    // as soon as a destination position appears, before the defender has moved.
    _world->GetStore<DestinationReachedComponent>().Remove(entity);
    EcsExtensions::GetOrAddComponent<ReturningToDefenceRequest>(entity, _world);
}

// Arrival needs both a destination position and the reached mark. An idle or disabled defender is
// left in ReturningToDefence and is completed once that flag is gone, if both are still present.
void DefenceBehaviourSystem::HandleReturningToDefence()
{
    auto& behaviours = _world->GetStore<DefenceBehaviourComponent>();
    for (const auto entity : *_returningToDefenceFilter) {
        auto& behaviour = behaviours.Get(entity);
        if (behaviour.State != EDefenceState::ReturningToDefence) {
            continue;
        }
        behaviour.State = EDefenceState::Defence;
        // Navigation is cleared before the defender is announced as ready, so the old trip's data
        // is not taken for a new one.
        NavigationHelper::StopNavigationAndClearData(_world, entity);
        _world->GetStore<Orv::Combat::BlockTargetComponent>().Remove(entity);
        EcsExtensions::GetOrAddComponent<ReadyToDefenceRequest>(entity, _world);
    }
}

} // namespace Orv::Battle
