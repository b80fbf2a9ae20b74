/*
 * Turns an enemy's target into a walking goal made of two components:
 * DestinationTransformComponent says what to follow and KeepDistanceComponent how near to come.
 * Detach requests are handled before chasing, so cleaning up after an old behaviour cannot wipe
 * the distance that a chase writes in the same run. The requests are separate entities that this
 * system must delete, while the chase works on the enemies themselves.
 */
#include "battle/AggressiveBehaviourSystem.h"

#include "battle/AggressiveBehaviourComponent.h"
#include "battle/AiBehaviourDetachRequest.h"
#include "battle/AiDisabledFlag.h"
#include "battle/DestinationTransformComponent.h"
#include "battle/KeepDistanceComponent.h"
#include "battle/NavigationComponent.h"
#include "combat/AbilityHelper.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/TargetComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "hero/AttackState.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void AggressiveBehaviourSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // Without shared data or its storage the config stays null, and GoToTransform then treats the
    // graph constraint as switched off.
    if (const auto* shared = systems.GetShared<Orv::Core::SharedData>();
        shared != nullptr && shared->GlobalConfigStorage != nullptr) {
        _navigationConfig = shared->GlobalConfigStorage->NavigationConfig;
    }
    _behaviourDetachFilter = &_world->GetFilter<Include<AiBehaviourDetachRequest, AggressiveBehaviourComponent>>();
    // AttackState is excluded so that an enemy is not sent walking in the middle of its attack.
    // One that already has a destination position is not given a goal again.
    _targetChasingFilter = &_world->GetFilter<
        Include<Orv::Ecs::AiBehaviourComponent, NavigationComponent, Orv::Ecs::TransformComponent,
                Orv::Combat::TargetComponent, AggressiveBehaviourComponent>,
        Exclude<Orv::Ecs::DestinationPositionComponent, Orv::Hero::AttackState, AiDisabledFlag, Orv::Ecs::DisposeRequest>>();
    _world->GetStore<AggressiveBehaviourComponent>();
}

void AggressiveBehaviourSystem::Run(SystemGroup&)
{
    HandleBehaviourDetach();
    HandleTargetChasing();
}

// The filter also asks for the aggressive behaviour on the request entity, so requests left by
// other behaviours are not touched or deleted here.
void AggressiveBehaviourSystem::HandleBehaviourDetach()
{
    auto& requests = _world->GetStore<AiBehaviourDetachRequest>();
    for (const auto request : *_behaviourDetachFilter) {
        std::int32_t owner = NoEntity;
        if (requests.Get(request).PrevBehaviourOwner.Unpack(_world, owner)) {
            _world->GetStore<KeepDistanceComponent>().Remove(owner);
            // An attack in progress is dropped; its scheduled hits are judged by the attack cycle.
            _world->GetStore<Orv::Hero::AttackState>().Remove(owner);
        }
        // A request whose owner is gone has nobody to clean up for.
        _world->DeleteEntity(request);
    }
}

void AggressiveBehaviourSystem::HandleTargetChasing()
{
    auto& targets = _world->GetStore<Orv::Combat::TargetComponent>();
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    auto& navigation = _world->GetStore<NavigationComponent>();
    for (const auto entity : *_targetChasingFilter) {
        std::int32_t target = NoEntity;
        // The target entity may be gone while the component still names it. The enemy is skipped
        // and its target component is left as it is.
        if (!targets.Get(entity).Target.Unpack(_world, target)) {
            continue;
        }
        const auto* transform = transforms.TryGet(target);
        if (transform == nullptr || transform->Transform.Get() == nullptr) {
            continue;  // a target without a place in the scene cannot be walked to
        }
        GoToTransform(navigation.Get(entity), entity, transform->Transform.Get());
    }
}

// Needs a readable basic ability, because the stopping distance comes from its range.
void AggressiveBehaviourSystem::GoToTransform(const NavigationComponent& navigation, std::int32_t entity,
                                              Engine::Scene::Transform* transform)
{
    auto& goal = EcsExtensions::GetOrAddComponent<DestinationTransformComponent>(entity, _world);
    auto& keep = EcsExtensions::GetOrAddComponent<KeepDistanceComponent>(entity, _world);
    Orv::Hero::BasicAbilityComponent ability;
    if (!_world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().Has(entity) ||
        !Orv::Combat::AbilityHelper::GetBasicAbilityValueByLink(_world, entity, ability)) {
        return;
    }
    // Limits the path search to the graphs named by the enemy's grid mask for the chase.
    if (auto* searcher = navigation.PathSearcher.Get(); searcher != nullptr) {
        searcher->Mask = navigation.GridGraphMask;
    }
    if (auto* agent = navigation.Agent.Get(); agent != nullptr) {
        agent->ConstrainInsideGraph = _navigationConfig != nullptr && _navigationConfig->UseConstrainInsideGridGraph;
    }
    // The goal refers to the target's transform, not to a copied position, so it can follow a
    // target that moves.
    goal.Value.Reset(transform);
    // This is the same MaxDistance that the attack cycle compares against when it checks distance:
    // a range of 3 means stopping at 3, where a hit is still allowed.
    keep.StopDistance = ability.MaxDistance;
}

} // namespace Orv::Battle
