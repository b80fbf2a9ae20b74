/*
 * Turns a wave enemy that reaches the Nexus into one damage event and a removal. Init caches the
 * filters, the radius and the hash of the hit trigger; Run takes the first living Nexus and
 * measures the view of each living enemy against it. The Nexus loses no health here: the hit
 * leaves as an ApplyDamageEvent for other code to apply. The DisposeRequest added at the end also
 * takes the enemy out of the filter, so a later Run does not count it again.
 */
#include "battle/EnemyCollapseSystem.h"

#include "battle/LoseStateComponent.h"
#include "battle/NexusComponent.h"
#include "battle/NexusViewComponent.h"
#include "battle/WaveEnemyComponent.h"
#include "combat/ApplyDamageEvent.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/DamageDealerComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/PauseComponent.h"

#include <glm/geometric.hpp>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

void EnemyCollapseSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _pauseFilter = &_world->GetFilter<Include<Orv::Ecs::PauseComponent>>();
    _enemyAliveFilter = &_world->GetFilter<Include<WaveEnemyComponent, Orv::Ecs::ViewComponent>,
                                           Exclude<Orv::Ecs::DeadComponent, Orv::Ecs::DisposeRequest>>();
    _aliveNexusFilter = &_world->GetFilter<Include<NexusComponent, Orv::Ecs::TransformComponent, Orv::Ecs::AnimatorComponent>,
                                           Exclude<Orv::Ecs::DeadComponent>>();
    _levelEndedFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent, LoseStateComponent>>();
    const auto* storage = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    // Without a Nexus configuration the radius is 0, and then only an enemy standing exactly on
    // the Nexus position passes the distance test in Run.
    _collapseRadius = storage != nullptr && storage->NexusConfig != nullptr ? storage->NexusConfig->EnemyCollapseRadius : 0.0f;
    _getHit = Engine::Anim::Animator::StringToHash("GetHit");
}

void EnemyCollapseSystem::Run(SystemGroup&)
{
    // The Nexus check must come before First(), which needs at least one match to return.
    if (!_pauseFilter->IsEmpty() || !_levelEndedFilter->IsEmpty() || _aliveNexusFilter->IsEmpty()) {
        return;
    }
    const std::int32_t nexus = _aliveNexusFilter->First();
    // The filter guarantees the component, but the scene object behind its reference may be gone,
    // hence the null check.
    auto* nexusTransform = _world->GetStore<Orv::Ecs::TransformComponent>().Get(nexus).Transform.Get();
    if (nexusTransform == nullptr) {
        return;
    }
    auto& nexusViews = _world->GetStore<NexusViewComponent>();
    // NexusViewComponent is not part of the filter, so it is looked up with Has; without it the
    // hit still lands, only its effect at the hit pivot is left out.
    auto* nexusView = nexusViews.Has(nexus) ? nexusViews.Get(nexus).View.Get() : nullptr;
    auto* animator = _world->GetStore<Orv::Ecs::AnimatorComponent>().Get(nexus).Animator.Get();
    const glm::vec3 nexusPosition = nexusTransform->Position();
    // Squared lengths are compared to avoid a square root. With a radius of 3 the limit is 9: an
    // offset of (2, 0, 2) gives 8 and hits, (3, 0, 1) gives 10 and does not. Height counts as
    // well.
    const float radius2 = _collapseRadius * _collapseRadius;
    auto& links = _world->GetStore<Orv::Combat::BasicAbilityLinkComponent>();
    auto& damage = _world->GetStore<Orv::Combat::DamageDealerComponent>();
    // Bound by memory: each view, its token and its transform lie apart on the heap.
    _enemyAliveFilter->EachAhead<Orv::Ecs::ViewComponent>(
        Filter::DefaultAhead, [](const Orv::Ecs::ViewComponent& enemyView) { enemyView.View.Prefetch(sizeof(Engine::Scene::Component)); },
        [](const Orv::Ecs::ViewComponent& enemyView) {
            if (const auto* view = enemyView.View.Get(); view != nullptr) {
                view->GetTransform().PrefetchPose();
            }
        },
        [&](std::int32_t enemy, Orv::Ecs::ViewComponent& enemyView) {
        auto* view = enemyView.View.Get();
        if (view == nullptr) {
            return;
        }
        const glm::vec3 offset = view->GetTransform().Position() - nexusPosition;
        if (glm::dot(offset, offset) > radius2) {
            return;
        }
        std::int32_t ability = NoEntity;
        // An enemy without a live basic ability that deals damage is left as it is: no hit and no
        // removal, and it is tested again in the next Run.
        if (!links.Has(enemy) || !links.Get(enemy).AbilityEntity.Unpack(_world, ability) || !damage.Has(ability)) {
            return;
        }
        Orv::Combat::ApplyDamageEvent hit;
        hit.Target = _world->Pack(nexus);
        hit.Owner = Orv::Ecs::Owner::Enemy;
        hit.Damage = damage.Get(ability).Damage;
        EcsExtensions::SendEvent(_world, hit);
        if (animator != nullptr) {
            animator->SetTrigger(_getHit);
        }
        if (nexusView != nullptr) {
            Orv::Core::WorldExtension::PlayParticleEffect(_world, Orv::Core::EffectType::OnNexusDamaged,
                                                         *nexusView->GetHitPivot());
        }
        // Played one unit above the enemy with no rotation (glm takes w first), while the view is
        // still there to give its position.
        Orv::Core::WorldExtension::PlayParticleEffect(_world, Orv::Core::EffectType::BunkerSpawn,
                                                     view->GetTransform().Position() + glm::vec3(0.0f, 1.0f, 0.0f),
                                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
        _world->GetStore<Orv::Ecs::DisposeRequest>().Add(enemy);
    });
}

} // namespace Orv::Battle
