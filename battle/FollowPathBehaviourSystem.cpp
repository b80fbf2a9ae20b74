/*
 * Drives wave enemies by the State in FollowPathBehaviourComponent. A newly initialised enemy goes
 * straight to OnPath; one that is OutOfPath gets a world point as its goal and becomes
 * ReturningToPath; reaching that point puts it OnPath again. When the behaviour is detached, the
 * rest of the current path is stored in CachePathComponent, which later supplies the return point.
 * GoToDestinationTransform and TryReturnToPath each set the searcher's graph mask together with
 * the goal, since the road and the way back to it are searched with different masks.
 */
#include "battle/FollowPathBehaviourSystem.h"

#include "battle/AiBehaviourDetachRequest.h"
#include "battle/AiDisabledFlag.h"
#include "battle/AiInitializedRequest.h"
#include "battle/CachePathComponent.h"
#include "battle/DestinationTransformComponent.h"
#include "battle/ExternalGraphComponent.h"
#include "battle/FollowPathBehaviourComponent.h"
#include "battle/ForceSearchPathRequest.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationHelper.h"
#include "battle/OnFollowPathEvent.h"
#include "battle/PathDestinationComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "engine/core/Log.h"
#include "engine/nav/Path.h"

#include <stdexcept>
#include <string>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::AiBehaviourComponent;
using Orv::Ecs::DestinationPositionComponent;
using Orv::Ecs::DestinationReachedComponent;
using Orv::Ecs::EcsExtensions;

void FollowPathBehaviourSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _aiInitializedFilter =
        &_world->GetFilter<Include<AiInitializedRequest, AiBehaviourComponent, NavigationComponent,
                                   FollowPathBehaviourComponent, ExternalGraphComponent, PathDestinationComponent>>();
    // The FollowPathBehaviourComponent matched here rides on the request entity, not on the enemy:
    // it picks out the detaches of this behaviour, and the enemy is reached through
    // PrevBehaviourOwner.
    _behaviourDetachFilter = &_world->GetFilter<Include<AiBehaviourDetachRequest, FollowPathBehaviourComponent>>();
    _outOfPathFilter =
        &_world->GetFilter<Include<AiBehaviourComponent, NavigationComponent, ExternalGraphComponent,
                                   FollowPathBehaviourComponent>,
                           Exclude<DestinationPositionComponent, AiDisabledFlag>>();
    // PathDestinationComponent is required because GoToDestinationTransform reads it without a
    // check; the position and reached components together mean that a point goal was set and
    // arrived at.
    _onPathFilter = &_world->GetFilter<
        Include<AiBehaviourComponent, NavigationComponent, FollowPathBehaviourComponent, ExternalGraphComponent,
                PathDestinationComponent, DestinationPositionComponent, DestinationReachedComponent>,
        Exclude<AiDisabledFlag>>();
    _world->GetStore<FollowPathBehaviourComponent>();
}

void FollowPathBehaviourSystem::Run(SystemGroup&)
{
    // Detaches are handled before HandleOutOfPath, so a path cached in this frame can already give
    // the return point. Initialisation goes first and sets OnPath, which makes both later state
    // checks pass over those enemies.
    HandleAiInitialized();
    HandleBehaviourDetach();
    HandleOutOfPath();
    HandleOnPath();
}

void FollowPathBehaviourSystem::HandleAiInitialized()
{
    auto& behaviours = _world->GetStore<FollowPathBehaviourComponent>();
    auto& requests = _world->GetStore<AiInitializedRequest>();
    for (const auto entity : *_aiInitializedFilter) {
        GoToDestinationTransform(entity);
        // The default state is OutOfPath; without this line HandleOutOfPath could send a fresh
        // enemy to a return point before it ever walked its road.
        behaviours.Get(entity).State = EFollowPathState::OnPath;
        requests.Remove(entity);
    }
}

void FollowPathBehaviourSystem::HandleBehaviourDetach()
{
    auto& requests = _world->GetStore<AiBehaviourDetachRequest>();
    for (const auto request : *_behaviourDetachFilter) {
        std::int32_t owner = NoEntity;
        if (requests.Get(request).PrevBehaviourOwner.Unpack(_world, owner)) {
            CachePathToNexus(owner);
        }
        // A request whose owner is gone has nobody to clean up for.
        _world->DeleteEntity(request);
    }
}

void FollowPathBehaviourSystem::HandleOutOfPath()
{
    auto& behaviours = _world->GetStore<FollowPathBehaviourComponent>();
    auto& navigation = _world->GetStore<NavigationComponent>();
    for (const auto entity : *_outOfPathFilter) {
        auto& behaviour = behaviours.Get(entity);
        // The filter cannot see the state, and an enemy in another state may also lack a position
        // goal, for example one walking to its destination transform.
        if (behaviour.State != EFollowPathState::OutOfPath) {
            continue;
        }
        // The filter excludes enemies with a DestinationPositionComponent, so the Add inside this
        // call meets an entity without one. The state changes only afterwards: if no node is found
        // and the call throws, the enemy is still OutOfPath.
        TryReturnToPath(navigation.Get(entity), entity);
        behaviour.State = EFollowPathState::ReturningToPath;
    }
}

void FollowPathBehaviourSystem::HandleOnPath()
{
    auto& behaviours = _world->GetStore<FollowPathBehaviourComponent>();
    auto& caches = _world->GetStore<CachePathComponent>();
    for (const auto entity : *_onPathFilter) {
        auto& behaviour = behaviours.Get(entity);
        if (behaviour.State != EFollowPathState::ReturningToPath) {
            continue;
        }
        GoToDestinationTransform(entity);
        behaviour.State = EFollowPathState::OnPath;
        // CachePathToNexus keeps an existing cache, so the used one must go here or the next chase
        // would return to a point of this old path.
        caches.Remove(entity);
    }
}

void FollowPathBehaviourSystem::GoToDestinationTransform(std::int32_t entity)
{
    const auto& navigation = _world->GetStore<NavigationComponent>().Get(entity);
    if (auto* searcher = navigation.PathSearcher.Get(); searcher != nullptr) {
        // The road graphs replace the grid mask that TryReturnToPath set, so the search for the
        // final destination keeps to the route's sections.
        searcher->Mask = _world->GetStore<ExternalGraphComponent>().Get(entity).GraphMask;
    }
    if (auto* agent = navigation.Agent.Get(); agent != nullptr) {
        agent->ConstrainInsideGraph = false;
    }
    EcsExtensions::GetOrAddComponent<DestinationTransformComponent>(entity, _world).Value =
        _world->GetStore<PathDestinationComponent>().Get(entity).DestinationTransform;
    EcsExtensions::GetOrAddComponent<ForceSearchPathRequest>(entity, _world);
    // The reached mark belongs to the previous goal; left in place, it would make the new
    // destination look reached at once.
    _world->GetStore<DestinationReachedComponent>().Remove(entity);
    EcsExtensions::SendEvent<OnFollowPathEvent>(_world, entity);
}

void FollowPathBehaviourSystem::CachePathToNexus(std::int32_t entity)
{
    auto& caches = _world->GetStore<CachePathComponent>();
    // A cache that still exists means the last return was not finished. The searcher may then hold
    // the way back to the road, and storing that would lose the rest of the road path. Navigation
    // is checked because the detach filter says nothing about the owner's components.
    if (caches.Has(entity) || !_world->GetStore<NavigationComponent>().Has(entity)) {
        return;
    }
    const auto& navigation = _world->GetStore<NavigationComponent>().Get(entity);
    auto* searcher = navigation.PathSearcher.Get();
    auto* agent = navigation.Agent.Get();
    const Engine::Nav::Path* path = searcher != nullptr ? searcher->CurrentPath() : nullptr;
    // With no cache added, TryReturnToPath falls back to the closest node of the road graphs.
    if (path == nullptr || agent == nullptr) {
        Engine::Core::Log::Warning("[AI Pathfinding] There isn't path calculated for Agent '{}'.",
                                   agent != nullptr ? agent->Name() : std::string("null"));
        return;
    }
    _points.clear();
    for (const auto& node : path->Nodes()) {
        _points.push_back(node.ToWorld());
    }
    // The cache is added only after the early returns above, so a failed attempt leaves no
    // component behind to block a later one.
    NavigationHelper::TrimPathNodes(_points, agent->SteeringTarget(), caches.Add(entity).OrderedNodes);
}

void FollowPathBehaviourSystem::TryReturnToPath(const NavigationComponent& navigation, std::int32_t entity)
{
    auto* agent = navigation.Agent.Get();
    if (auto* searcher = navigation.PathSearcher.Get(); searcher != nullptr) {
        // The way back crosses ground outside the road graphs, so the search uses the enemy's grid
        // mask until GoToDestinationTransform restores the road mask.
        searcher->Mask = navigation.GridGraphMask;
    }
    if (agent != nullptr) {
        agent->ConstrainInsideGraph = false;
    }
    auto& caches = _world->GetStore<CachePathComponent>();
    glm::vec3 point{0.0f};
    // A cache can exist with no nodes left after trimming, so its presence alone is not enough to
    // read front().
    if (caches.Has(entity) && !caches.Get(entity).OrderedNodes.empty()) {
        point = caches.Get(entity).OrderedNodes.front();
    } else {
        // The road mask, not the grid mask just given to the searcher: the point must lie on the
        // route even though the walk to it does not. Without an agent the distance is measured
        // from the world origin.
        const auto mask = _world->GetStore<ExternalGraphComponent>().Get(entity).GraphMask;
        const auto node = NavigationHelper::GetClosestPathNode(mask, agent != nullptr ? agent->Position() : glm::vec3{0.0f});
        if (!node) {
            throw std::runtime_error("[AI] Couldn't find a nodes for graph this mask " + std::to_string(mask.Bits));
        }
        point = node->World();
    }
    _world->GetStore<DestinationPositionComponent>().Add(entity).Value = point;
}

} // namespace Orv::Battle
