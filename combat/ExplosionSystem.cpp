/*
 * Drives bomb explosions as a chain of stages, where the components on an entity tell its stage
 * and each filter picks the entities due for the next step. Spawn turns the request's own entity
 * into an explosion with a damage delay; when the delay component is gone, Search opens it to the
 * target search, Block closes it again, and Hit attacks the target that was reported. Views arrive
 * separately through PlaceView, possibly frames later, so damage does not wait for them. A second
 * entity made in Spawn carries the timed release.
 */
#include "combat/ExplosionSystem.h"

#include "combat/AbilityHelper.h"
#include "combat/AttackEvent.h"
#include "combat/BlockTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/ExplosionComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/ExplosionSpawnRequest.h"
#include "combat/HitEffectComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/RadiusAttackTypeComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetUpdateEvent.h"
#include "combat/TimeRangeComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/pools/SimpleObjectPool.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <exception>
#include <stdexcept>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

namespace {

// World and pool are taken as shared pointers by value, so both outlive the wait even if the
// system is destroyed meanwhile. The entity travels packed because it may be gone when the view
// arrives.
Engine::Async::Task<void> PlaceView(std::shared_ptr<World> world, PackedEntity packed,
                                    std::shared_ptr<ExplosionSystem::Pool> pool, glm::vec3 position)
{
    Orv::Ecs::EntityReference* view = nullptr;
    try {
        view = co_await pool->Get();
    } catch (const std::exception& error) {
        // The explosion stays and can still do its damage; it just has no view.
        Engine::Core::Log::Error("[ExplosionSystem]: no view for an explosion: {}", error.what());
        co_return;
    }
    std::int32_t entity = 0;
    // The world is tested before anything is unpacked from it. With no entity to own the view, it
    // has to be handed back here or it would be lost to the pool.
    if (world->IsDestroyed() || !packed.Unpack(world.get(), entity)) {
        pool->Release(view);
        co_return;
    }
    // A reused view may still stand at its previous place, so it is moved before it is linked to
    // the entity.
    view->GetGameObject().GetTransform().SetPosition(position);
    Orv::Ecs::WorldExtension::RegisterPool(world.get(), entity, *view, *pool);
    Orv::Ecs::LinkExtension::LinkEntityAndProvider(world.get(), entity, *view);
}

} // namespace

void ExplosionSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    // Checked once here because the spawning code uses the configuration without testing it.
    if (_sharedData == nullptr || _sharedData->GlobalConfigStorage == nullptr ||
        !_sharedData->GlobalConfigStorage->ExplosionsHolderConfig || _sharedData->ResourceManager == nullptr) {
        throw std::runtime_error("[ExplosionSystem]: the explosion configuration or the resources are not in the shared data");
    }
    _config = _sharedData->GlobalConfigStorage->ExplosionsHolderConfig.get();
    World& world = *_world;
    _spawnRequest = &world.GetFilter<Include<ExplosionSpawnRequest>>(32);
    _hasTargetFilter = &world.GetFilter<Include<ExplosionComponent, TargetComponent, TargetUpdateEvent>>(32);
    // Excluding the component that Block adds means that an explosion passes through Block once.
    _readyToBlockFilter = &world.GetFilter<Include<ExplosionComponent, RadiusAttackTypeComponent>, Exclude<BlockTargetComponent>>(32);
    // An explosion enters this filter when its damage delay is gone and leaves it when Search tags
    // it.
    _readyToDamageFilter =
        &world.GetFilter<Include<ExplosionComponent>, Exclude<RadiusAttackTypeComponent, Orv::Ecs::DelayComponent>>(32);
    auto& parent = Engine::Scene::GameObject::Create("[ExplosionPools]");
    _poolParent.Reset(&parent);
    for (const auto& data : _config->Datas()) {
        // Configured explosions that name the same template share one pool.
        if (_pools.find(data.ExplosionTemplate) == _pools.end()) {
            _pools.emplace(data.ExplosionTemplate, std::make_shared<Pool>(*_sharedData->ResourceManager, data.ExplosionTemplate,
                                                                          &parent.GetTransform(), PoolSize, PoolSize));
        }
    }
}

void ExplosionSystem::Destroy(SystemGroup&)
{
    // The pools are disposed of before their parent object, under which they were created.
    for (auto& [address, pool] : _pools) {
        pool->DisposePool();
    }
    _pools.clear();
    if (auto* parent = _poolParent.Get()) {
        Engine::Scene::GameObject::Destroy(parent);
    }
}

void ExplosionSystem::Run(SystemGroup&)
{
    // The order matters: Search runs last, so a tag it adds is not seen by Block until the next
    // run. Calling Search before Block could close an explosion before the target search had a
    // turn.
    Spawn();
    Hit();
    Block();
    Search();
}

void ExplosionSystem::Spawn()
{
    auto& requests = _world->GetStore<ExplosionSpawnRequest>();
    for (const std::int32_t entity : *_spawnRequest) {
        // A copy, since the request is removed from the entity below while its position is still
        // needed for the view and the sound.
        const ExplosionSpawnRequest request = requests.Get(entity);
        std::int32_t source = 0;
        const auto* data = _config->GetData(request.Id);
        if (!request.Source.Unpack(_world.get(), source) || data == nullptr) {
            if (data == nullptr) {
                Engine::Core::Log::Error("[ExplosionSystem]: no explosion '{}' in the configuration; the blast is dropped",
                                         request.Id);
            }
            // Nothing is made: the candidate filter left on the request entity must not make it a searcher.
            _world->DeleteEntity(entity);
            continue;
        }
        // The request entity itself becomes the explosion, so components already put on it for the
        // search are kept.
        _world->GetStore<ExplosionComponent>().Add(entity);
        _world->GetStore<Orv::Ecs::IdComponent>().Add(entity).Id = data->Id;
        _world->GetStore<DistanceComponent>().Add(entity).Distance = request.ExplosionRadius;
        _world->GetStore<OwnerTagComponent>().Add(entity).Owner = request.Owner;
        _world->GetStore<Orv::Ecs::DelayComponent>().Add(entity).TimeLeft = data->DamageDelay;
        _world->GetStore<TimeRangeComponent>().Add(entity).TimeRange = data->Lifetime;
        // Damage and hit effect are copied now because the bomb may no longer exist when the
        // damage delay ends.
        AbilityHelper::CopyDamageDealerData(_world.get(), source, entity);
        EffectsHelper::TryCopyHitEffect(_world.get(), source, entity);
        requests.Remove(entity);
        if (const auto pool = _pools.find(data->ExplosionTemplate); pool != _pools.end()) {
            // Only x and z come from the bomb: one that ended at (4, 2.5, 7) with a YPosition of
            // 0.1 shows its blast at (4, 0.1, 7). The sound keeps the original height.
            Engine::Async::FireAndForget(PlaceView(_world, _world->Pack(entity), pool->second,
                                                   glm::vec3(request.Position.x, _config->YPosition, request.Position.z)));
        }
        // The lifetime needs its own entity because the explosion's DelayComponent already counts
        // the damage delay. With a DamageDelay of 0.3 and a Lifetime of 2, the search opens after
        // 0.3 seconds and the release is due after 2.
        const std::int32_t release = _world->NewEntity();
        _world->GetStore<Orv::Ecs::ReleaseToPoolRequest>().Add(release).Target = _world->Pack(entity);
        _world->GetStore<Orv::Ecs::DelayComponent>().Add(release).TimeLeft = data->Lifetime;
        Orv::Core::WorldExtension::PlayAudio(_world.get(), _config->ExplosionSound, request.Position);
    }
}

void ExplosionSystem::Hit()
{
    auto& targets = _world->GetStore<TargetComponent>();
    auto& owners = _world->GetStore<OwnerTagComponent>();
    for (const std::int32_t explosion : *_hasTargetFilter) {
        const PackedEntity target = targets.Get(explosion).Target;
        // The explosion is named as the attacker, since it carries the bomb's copied damage data.
        // The event goes out even if the target no longer unpacks; only the hit effect needs a
        // living victim.
        EcsExtensions::SendEvent<AttackEvent>(_world.get(), AttackEvent{_world->Pack(explosion), target, owners.Get(explosion).Owner});
        std::int32_t victim = 0;
        if (target.Unpack(_world.get(), victim)) {
            EffectsHelper::PlayHitEffect(_world.get(), explosion, victim, EffectPositionType::Middle,
                                         Orv::Core::EffectType::BasicHit);
        }
    }
}

// An explosion tagged by Search in one run is closed in the next, so the target search has only
// the time between them. If it finds nobody by then, the blast hits nobody.
void ExplosionSystem::Block()
{
    for (const std::int32_t explosion : *_readyToBlockFilter) {
        _world->GetStore<BlockTargetComponent>().Add(explosion);
    }
}

void ExplosionSystem::Search()
{
    for (const std::int32_t explosion : *_readyToDamageFilter) {
        // The tag also takes the explosion out of this filter, so its search is opened once.
        _world->GetStore<RadiusAttackTypeComponent>().Add(explosion);
    }
}

} // namespace Orv::Combat
