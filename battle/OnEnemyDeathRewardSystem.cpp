/*
 * Turns the death of a reward-carrying enemy into a resource drop event at the enemy's position.
 * The filter asks for the death event as well as the dead mark, so an enemy that merely stays dead
 * does not match again once the event is gone.
 */
#include "battle/OnEnemyDeathRewardSystem.h"

#include "battle/EnemyComponent.h"
#include "battle/RewardsComponent.h"
#include "core/profiles/MetaExtensions.h"
#include "core/services/AnalyticsParams.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"

namespace Orv::Battle {

using namespace Engine::Ecs;

void OnEnemyDeathRewardSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _deadEnemiesFilter = &_world->GetFilter<Include<EnemyComponent, Orv::Ecs::TransformComponent, RewardsComponent,
                                                    Orv::Ecs::DeadComponent, Orv::Ecs::OnDeathEvent>>();
}

void OnEnemyDeathRewardSystem::Run(SystemGroup&)
{
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    auto& rewards = _world->GetStore<RewardsComponent>();
    const auto reason = Orv::Core::AnalyticsParams::Name(Orv::Core::AnalyticsParams::CurrencyChangeReason::enemies_drop);
    for (const auto enemy : *_deadEnemiesFilter) {
        // The position comes from the scene transform, so an enemy whose transform no longer
        // exists is passed over and sends no drop event.
        const auto* transform = transforms.Get(enemy).Transform.Get();
        if (transform == nullptr) {
            continue;
        }
        Orv::Core::MetaExtensions::SendResourceDropEvent(_world, rewards.Get(enemy).Resources, transform->Position(),
                                                         reason);
    }
}

} // namespace Orv::Battle
