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
    return stop * stop >= glm::dot(d, d);
}

void AiDestinationSystem::Run(SystemGroup&)
{
    auto& goals = _world->GetStore<DestinationTransformComponent>();
    auto& points = _world->GetStore<DestinationPositionComponent>();
    auto& navigation = _world->GetStore<NavigationComponent>();
    auto& reached = _world->GetStore<DestinationReachedComponent>();

    for (const auto entity : *_destinationTransformFilter) {
        const auto* goal = goals.Get(entity).Value.Get();
        if (goal == nullptr) {
            continue;
        }
        const glm::vec3 position = goal->Position();
        (points.Has(entity) ? points.Get(entity) : points.Add(entity)).Value = position;
    }
    for (const auto entity : *_destinationPositionFilter) {
        auto* agent = navigation.Get(entity).Agent.Get();
        if (agent == nullptr) {
            continue;
        }
        const glm::vec3 goal = points.Get(entity).Value;
        if (TryKeepDistance(entity, agent->Position(), goal)) {
            NavigationHelper::StopNavigationAgent(*agent);
            reached.Add(entity);
            continue;
        }
        agent->SetDestination(goal);
        if (agent->ReachedDestination()) {
            reached.Add(entity);
        }
    }
    for (const auto entity : *_outOfKeepingDistanceFilter) {
        auto* agent = navigation.Get(entity).Agent.Get();
        if (agent != nullptr && !TryKeepDistance(entity, agent->Position(), points.Get(entity).Value)) {
            reached.Remove(entity);
        }
    }
    auto& requests = _world->GetStore<ForceSearchPathRequest>();
    for (const auto entity : *_forceSearchPathFilter) {
        if (auto* agent = navigation.Get(entity).Agent.Get(); agent != nullptr) {
            agent->SearchPath();
        }
        requests.Remove(entity);
    }
}

} // namespace Orv::Battle
