/*
 * Passes AI enemies with a DisposeRequest on to pool release once their delay entity is gone. Init
 * splits them by NavigationComponent, which the spawn adds only along with the view. Run first
 * cuts the scene links of those that have it, then raises a release for both groups.
 */
#include "battle/EnemyDeadSystem.h"

#include "battle/NavigationComponent.h"
#include "battle/NavigationProvider.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/shared/AiBehaviourComponent.h"

namespace Orv::Battle {

using namespace Engine::Ecs;

void EnemyDeadSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _aiDeadFilter =
        &_world->GetFilter<Include<Orv::Ecs::AiBehaviourComponent, NavigationComponent, Orv::Ecs::DisposeRequest>>();
    _aiDeadWithoutViewFilter = &_world->GetFilter<Include<Orv::Ecs::AiBehaviourComponent, Orv::Ecs::DisposeRequest>,
                                                  Exclude<NavigationComponent>>();
}

void EnemyDeadSystem::Run(SystemGroup&)
{
    auto& disposals = _world->GetStore<Orv::Ecs::DisposeRequest>();
    auto& navigation = _world->GetStore<NavigationComponent>();
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    auto& releases = _world->GetStore<Orv::Ecs::ReleaseToPoolRequest>();
    for (const auto entity : *_aiDeadFilter) {
        if (disposals.Get(entity).DelayEntity.IsAlive(_world)) {
            break;
        }
        // The transform link is cut before the release is requested, so the entity no longer
        // points at an object about to return to its pool.
        transforms.Remove(entity);
        if (auto* provider = navigation.Get(entity).Provider.Get(); provider != nullptr) {
            provider->Release();
        }
        // The request sits on an entity of its own and names the enemy by a packed reference.
        releases.Add(_world->NewEntity()).Target = _world->Pack(entity);
    }
    // An enemy whose view never arrived has nothing to return: its entity is simply deleted with the requests.
    for (const auto entity : *_aiDeadWithoutViewFilter) {
        // Here a running delay skips only that enemy; the walk goes on.
        if (!disposals.Get(entity).DelayEntity.IsAlive(_world)) {
            releases.Add(_world->NewEntity()).Target = _world->Pack(entity);
        }
    }
}

} // namespace Orv::Battle
