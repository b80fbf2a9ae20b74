/*
 * Drives navigation agents from goal components in four passes whose order matters. Followed
 * transforms first become goal points, then agents without an arrival mark are steered to their
 * points, then marks are dropped for agents whose kept distance no longer holds, and last the
 * forced path searches run. DestinationReachedComponent is the switch between the second and third
 * pass: with it an entity is no longer steered, without it the entity is steered again.
 */
#include "battle/AiDestinationSystem.h"

#include "battle/AiDisabledFlag.h"
#include "battle/DestinationTransformComponent.h"
#include "battle/ForceSearchPathRequest.h"
#include "battle/KeepDistanceComponent.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationHelper.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"

#include <glm/geometric.hpp>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::AiBehaviourComponent;
using Orv::Ecs::DestinationPositionComponent;
using Orv::Ecs::DestinationReachedComponent;

void AiDestinationSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _destinationTransformFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, DestinationTransformComponent>, Exclude<AiDisabledFlag>>();
    _destinationPositionFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, DestinationPositionComponent>,
                           Exclude<DestinationReachedComponent, AiDisabledFlag>>();
    // Only entities with KeepDistanceComponent lose their arrival mark here; for the others this
    // system leaves the mark in place, even if the goal point changes.
    _outOfKeepingDistanceFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, DestinationPositionComponent,
                                   DestinationReachedComponent, KeepDistanceComponent>,
                           Exclude<AiDisabledFlag>>();
    _forceSearchPathFilter = &_world->GetFilter<Include<ForceSearchPathRequest, NavigationComponent>>();
}

bool AiDestinationSystem::TryKeepDistance(std::int32_t entity, const glm::vec3& origin,
                                          const glm::vec3& destination) const
{
    auto& keep = _world->GetStore<KeepDistanceComponent>();
    if (!keep.Has(entity)) {
        return false;
    }
    const float stop = keep.Get(entity).StopDistance;
    const glm::vec3 d = destination - origin;
    // Compares squares to spare a root. With StopDistance 3, a goal offset of (2, 0, 2) gives 9 >=
    // 8 and holds, while (3, 0, 1) gives 9 < 10 and does not.
    return stop * stop >= glm::dot(d, d);
}

void AiDestinationSystem::Run(SystemGroup&)
{
    auto& points = _world->GetStore<DestinationPositionComponent>();
    auto& reached = _world->GetStore<DestinationReachedComponent>();

    _destinationTransformFilter->Each<DestinationTransformComponent>(
        [&](std::int32_t entity, DestinationTransformComponent& destination) {
            const auto* goal = destination.Value.Get();
            // The followed transform is gone: the last copied goal point, if there is one, stays
            // and the agent keeps heading there.
            if (goal == nullptr) {
                return;
            }
            const glm::vec3 position = goal->Position();
            auto* point = points.TryGet(entity);
            (point != nullptr ? *point : points.Add(entity)).Value = position;
        });
    // Bound by memory: each agent, its token and its transform lie apart on the heap.
    _destinationPositionFilter->EachAhead<NavigationComponent, DestinationPositionComponent>(
        Filter::DefaultAhead,
        [](const NavigationComponent& navigation, const DestinationPositionComponent&) {
            navigation.Agent.Prefetch(sizeof(Engine::Nav::NavAgent));
        },
        [](const NavigationComponent& navigation, const DestinationPositionComponent&) {
            if (const auto* agent = navigation.Agent.Get(); agent != nullptr) {
                agent->GetTransform().PrefetchPose();
            }
        },
        [&](std::int32_t entity, NavigationComponent& navigation, DestinationPositionComponent& point) {
            auto* agent = navigation.Agent.Get();
            if (agent == nullptr) {
                return;
            }
            const glm::vec3 goal = point.Value;
            // Tested before SetDestination, so an agent already close enough is halted instead of
            // being sent on towards the goal.
            if (TryKeepDistance(entity, agent->Position(), goal)) {
                NavigationHelper::StopNavigationAgent(*agent);
                reached.Add(entity);
                return;
            }
            agent->SetDestination(goal);
            // Asked right after the new goal is set, so arrival can be marked in the same run.
            if (agent->ReachedDestination()) {
                reached.Add(entity);
            }
        });
    _outOfKeepingDistanceFilter->Each<NavigationComponent, DestinationPositionComponent>(
        [&](std::int32_t entity, NavigationComponent& navigation, DestinationPositionComponent& point) {
            auto* agent = navigation.Agent.Get();
            // Uses the same test as the steering pass, so a mark set for a kept distance survives
            // until the goal moves beyond StopDistance. The agent is steered again by the next
            // run's second pass.
            if (agent != nullptr && !TryKeepDistance(entity, agent->Position(), point.Value)) {
                reached.Remove(entity);
            }
        });
    auto& navigation = _world->GetStore<NavigationComponent>();
    auto& requests = _world->GetStore<ForceSearchPathRequest>();
    for (const auto entity : *_forceSearchPathFilter) {
        if (auto* agent = navigation.Get(entity).Agent.Get(); agent != nullptr) {
            agent->SearchPath();
        }
        // Removed even if the agent is gone, so the request is tried once and does not linger.
        requests.Remove(entity);
    }
}

} // namespace Orv::Battle
