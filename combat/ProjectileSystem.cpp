/*
 * Spawn turns a request's entity into the projectile itself and asks the pool of its kind for a
 * view; PlaceOnView, reached at once or through a waiting routine, joins the two and sets the
 * destination. From there a flight ends through the view's trigger callback or through Arrive, and
 * both lead to FinalizeProjectile, which sends the attack or explosion and asks for a delayed
 * release. Callbacks and waiting routines reach the system only through the shared _self pointer,
 * which Destroy sets to null. The entries of _kinds run parallel to the configuration's data, and
 * Spawn relies on that order.
 */
#include "combat/ProjectileSystem.h"

#include "combat/AbilityHelper.h"
#include "combat/AttackEvent.h"
#include "combat/BombComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/DirectionLookComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/ExplosionSpawnRequest.h"
#include "combat/HitEffectComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/ProjectileComponent.h"
#include "combat/ProjectileSpawnRequest.h"
#include "combat/ProjectileView.h"
#include "combat/ProjectileViewComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/CollisionTriggerComponent.h"
#include "ecs/links/CollisionTriggerView.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/pools/SimpleObjectPool.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/shared/PathLerpComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/PrevPositionComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/ecs/WorldRandom.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

#include <glm/geometric.hpp>

#include <exception>
#include <stdexcept>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

namespace {

// The configured height curve as an animation curve: straight segments between its keys.
std::shared_ptr<const Engine::Anim::AnimationCurve> HeightCurve(const Orv::Core::Curve& curve)
{
    std::vector<Engine::Anim::Keyframe> keys;
    for (std::size_t i = 0; i < curve.Keys.size(); ++i) {
        Engine::Anim::Keyframe key;
        key.Time = curve.Keys[i].x;
        key.Value = curve.Keys[i].y;
        // Two keys at the same time would divide by zero, so their slope counts as flat.
        auto slope = [&](std::size_t a, std::size_t b) {
            const float dt = curve.Keys[b].x - curve.Keys[a].x;
            return dt > 0.0f ? (curve.Keys[b].y - curve.Keys[a].y) / dt : 0.0f;
        };
        // Each tangent is the slope towards the neighbouring key, which makes the segments
        // straight. For keys (0, 0), (0.5, 1) and (1, 0) the middle one gets 2 coming in and -2
        // going out; the outer sides of the first and last key stay 0.
        key.InTangent = i > 0 ? slope(i - 1, i) : 0.0f;
        key.OutTangent = i + 1 < curve.Keys.size() ? slope(i, i + 1) : 0.0f;
        keys.push_back(key);
    }
    return std::make_shared<const Engine::Anim::AnimationCurve>(std::move(keys));
}

// Waits for a view and puts the projectile in flight, or gives the view back when the projectile is gone.
Engine::Async::Task<void> PlaceViewWhenReady(std::shared_ptr<World> world, std::shared_ptr<ProjectileSystem*> self,
                                             PackedEntity packed, std::shared_ptr<ProjectileSystem::Pool> pool,
                                             ProjectileSystem::Launch launch)
{
    // The parameters are taken by value, so the world, the system's shared pointer and the pool
    // stay alive while the routine is suspended. The projectile is held as a packed handle because
    // its entity may die in the meantime.
    ProjectileView* view = nullptr;
    try {
        view = co_await pool->Get();
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("[ProjectileSystem]: no view for a projectile: {}", error.what());
        co_return;
    }
    std::int32_t entity = 0;
    // The order matters: the handle may be unpacked only while the world still stands. A view that
    // comes too late goes back to the pool, since nobody else knows of it.
    if (world->IsDestroyed() || *self == nullptr || !packed.Unpack(world.get(), entity)) {
        pool->Release(view);
        co_return;
    }
    (*self)->PlaceOnView(entity, *view, launch, *pool);
}

} // namespace

void ProjectileSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    if (_sharedData == nullptr || _sharedData->GlobalConfigStorage == nullptr ||
        !_sharedData->GlobalConfigStorage->ProjectilesHolderConfig || _sharedData->ResourceManager == nullptr) {
        throw std::runtime_error("[ProjectileSystem]: the projectile configuration or the resources are not in the shared data");
    }
    _config = _sharedData->GlobalConfigStorage->ProjectilesHolderConfig.get();
    // Everything that may outlive the system gets this pointer to a pointer, so one assignment in
    // Destroy cuts all of them off.
    _self = std::make_shared<ProjectileSystem*>(this);
    World& world = *_world;
    _spawnRequest = &world.GetFilter<Include<ProjectileSpawnRequest>>(64);
    _destinationReachedFilter = &world.GetFilter<Include<ProjectileComponent, Orv::Ecs::DestinationReachedComponent>>(64);
    _directionRotationFilter = &world.GetFilter<
        Include<ProjectileComponent, DirectionLookComponent, Orv::Ecs::PrevPositionComponent, Orv::Ecs::PositionComponent>,
        Exclude<Orv::Ecs::DestinationReachedComponent>>(64);
    auto& parent = Engine::Scene::GameObject::Create("[ProjectilePools]");
    _poolParent.Reset(&parent);
    const auto& datas = _config->Datas();
    // One entry is added per configured data, in the same order, because Spawn uses the data's
    // index to find its kind. Skipping an entry here would shift the pools and curves of those
    // after it.
    _kinds.reserve(datas.size());
    for (const auto& data : datas) {
        // Pools are keyed by template, so projectiles that look alike share one: three datas with
        // two different templates make three kinds and two pools.
        auto pool = _pools.find(data.ProjectileTemplate);
        if (pool == _pools.end()) {
            pool = _pools
                       .emplace(data.ProjectileTemplate,
                                std::make_shared<Pool>(*_sharedData->ResourceManager, data.ProjectileTemplate,
                                                       &parent.GetTransform(), Orv::Ecs::KeepEveryInstance, PoolSize))
                       .first;
        }
        // A repeated id is never found past its first data, whose curve its shots fly.
        _kinds.push_back(Kind{pool->second, HeightCurve(data.PathCurve)});
    }
}

// The shared pointer is cleared before the pools are disposed of, so a touch or a late view that
// arrives during or after the teardown finds no system and does not call into it.
void ProjectileSystem::Destroy(SystemGroup&)
{
    *_self = nullptr;
    for (auto& [address, pool] : _pools) {
        pool->DisposePool();
    }
    _pools.clear();
    // The kinds hold their own references to the pools and must let go of them too; PlaceView
    // takes a null pool as a sign to do nothing.
    for (auto& kind : _kinds) {
        kind.Views = nullptr;
    }
    if (auto* parent = _poolParent.Get()) {
        Engine::Scene::GameObject::Destroy(parent);
    }
}

void ProjectileSystem::Run(SystemGroup&)
{
    Spawn();
    Turn();
    Arrive();
}

void ProjectileSystem::Spawn()
{
    auto& requests = _world->GetStore<ProjectileSpawnRequest>();
    for (const std::int32_t entity : *_spawnRequest) {
        // Read in place: a copy of the request would copy its id string for each shot.
        const ProjectileSpawnRequest& request = requests.Get(entity);
        std::int32_t source = 0;
        const auto* data = _config->GetData(request.Id);
        if (!request.Source.Unpack(_world.get(), source) || data == nullptr) {
            if (data == nullptr) {
                Engine::Core::Log::Error("[ProjectileSystem]: no projectile '{}' in the configuration; the shot is dropped",
                                         request.Id);
            }
            // Without the request the entity holds nothing and goes.
            requests.Remove(entity);
            continue;
        }
        // Launch and owner are taken out by value here, because the request they come from is
        // removed before the view is placed.
        const Launch launch{data, request.Position, request.TargetPosition, request.TargetSpreadRadius, {}};
        const Orv::Ecs::Owner owner = request.Owner;
        _world->GetStore<ProjectileComponent>().Add(entity);
        _world->GetStore<Orv::Ecs::IdComponent>().Add(entity).Id = data->Id;
        _world->GetStore<Orv::Ecs::SpeedComponent>().Add(entity).Speed = data->Speed;
        _world->GetStore<Orv::Ecs::PositionComponent>().Add(entity).Position = launch.Position;
        // Starting equal to the position, it makes the first movement zero, which Turn ignores
        // instead of reading a jump from the origin as a direction.
        _world->GetStore<Orv::Ecs::PrevPositionComponent>().Add(entity).Value = launch.Position;
        _world->GetStore<OwnerTagComponent>().Add(entity).Owner = owner;
        auto& arc = _world->GetStore<Orv::Ecs::PathLerpComponent>().Add(entity);
        arc.StartPosition = launch.Position;
        // GetData has to return a pointer into the Datas array for this to work: the distance from
        // its start is the index, so the third data gives 2 and picks _kinds[2].
        const Kind& kind = _kinds[static_cast<std::size_t>(data - _config->Datas().data())];
        arc.PathCurve = kind.Curve;
        // Done while the source is known to be alive; the view may arrive much later, and by then
        // the source may be gone.
        AbilityHelper::CopyDamageDealerData(_world.get(), source, entity);
        // Has to come before PlaceView, which can delete the entity when its view lacks a needed
        // part.
        requests.Remove(entity);
        PlaceView(entity, launch, kind.Views);
    }
}

void ProjectileSystem::PlaceView(std::int32_t entity, const Launch& launch, const std::shared_ptr<Pool>& pool)
{
    if (pool == nullptr) {
        return;
    }
    Launch placed = launch;
    // Drawn before the pool is asked, so the random sequence follows the order of the shots and
    // not the order in which views finish loading.
    placed.Scatter = _world->GetResource<WorldRandom>().InsideUnitCircle();
    // A ready pool hands its view out at once, and the waiting routine would place it at once: done here,
    // the shot makes no routine. One still loading (or failed) is left to the routine, which waits or logs.
    if (ProjectileView* view = pool->TryGet()) {
        PlaceOnView(entity, *view, placed, *pool);
        return;
    }
    Engine::Async::FireAndForget(PlaceViewWhenReady(_world, _self, _world->Pack(entity), pool, placed));
}

void ProjectileSystem::PlaceOnView(std::int32_t projectile, ProjectileView& view, const Launch& launch, Pool& pool)
{
    const auto* data = launch.Data;
    auto& object = view.GetGameObject();
    object.GetTransform().SetPosition(launch.Position);
    // The scatter is a point in the unit circle, so the aim moves by at most the spread radius,
    // and only horizontally. With scatter (0.5, -0.2) and radius 2, a target of (10, 1, 4) becomes
    // (11, 1, 3.6).
    const glm::vec3 aim{launch.TargetPosition.x + launch.Scatter.x * launch.TargetSpreadRadius, launch.TargetPosition.y,
                        launch.TargetPosition.z + launch.Scatter.y * launch.TargetSpreadRadius};
    // An aim on top of the launch point gives no direction to look in, so the pivot then keeps its
    // rotation.
    if (view.RotationPivot != nullptr && glm::length(aim - launch.Position) > 1e-5f) {
        view.RotationPivot->LookAt(aim);
    }
    // A view that has flown before comes back with its mesh hidden and its collapse effect on, as
    // FinalizeProjectile left them; both are turned back here.
    if (view.MeshHolder != nullptr) {
        view.MeshHolder->SetActive(true);
    }
    if (view.CollapseParticle != nullptr) {
        view.CollapseParticle->SetActive(false);
    }
    const int layer = Engine::Scene::Layers::NameToLayer(data->ProjectileLayer);
    // A layer name that is not known gives a negative number, and the object then stays on the
    // layer it has.
    if (layer >= 0) {
        object.SetLayer(layer);
    }
    auto* reference = object.GetComponent<Orv::Ecs::EntityReference>();
    auto* trigger = object.GetComponent<Orv::Ecs::CollisionTriggerView>();
    // Checked before anything is linked or registered, so giving back the view and deleting the
    // entity undoes the whole shot.
    if (reference == nullptr || trigger == nullptr) {
        Engine::Core::Log::Error("[ProjectileSystem]: the view of '{}' lacks its entity reference or trigger", data->Id);
        pool.Release(&view);
        _world->DeleteEntity(projectile);
        return;
    }
    Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world.get(), projectile, *reference);
    // These three fields are all the touch callback reads, and each new flight overwrites them.
    // They are set before the callback is installed, so it cannot act on the previous flight's
    // projectile.
    view.System = _self;
    view.Projectile = _world->Pack(projectile);
    view.TargetMask = data->TargetMask;
    // The callback holds the view alone (small enough to live inside the function object); the view
    // holds the system weakly, so a view outliving the battle does nothing.
    ProjectileView* touched = &view;
    trigger->OnTriggerEnterAction = [touched](Engine::Physics::Collider& other) {
        if (auto system = touched->System.lock(); system && *system != nullptr) {
            (*system)->HandleProjectileCollision(touched->Projectile, touched->TargetMask, other);
        }
    };
    if (auto* body = object.GetComponent<Engine::Physics::Rigidbody>()) {
        _world->GetStore<Orv::Ecs::RigidbodyComponent>().Add(projectile).Rigidbody.Reset(body);
    }
    _world->GetStore<Orv::Ecs::CollisionTriggerComponent>().Add(projectile).View.Reset(trigger);
    _world->GetStore<ProjectileViewComponent>().Add(projectile).View.Reset(&view);
    glm::vec3 direction = aim - launch.Position;
    // With a maximum distance the aim gives only the heading, and the shot flies the full distance
    // past or short of it: an offset of (3, 0, 4) has length 5, so a maximum of 20 makes it (12,
    // 0, 16). Without one the shot ends at the aim point. If aim and launch coincide, the
    // destination is the launch point.
    if (data->HasMaxDistance) {
        const float length = glm::length(direction);
        direction = length > 1e-5f ? direction / length * data->MaxProjectileDistance : glm::vec3(0.0f);
    }
    _world->GetStore<Orv::Ecs::DestinationPositionComponent>().Add(projectile).Value = launch.Position + direction;
    auto& look = _world->GetStore<DirectionLookComponent>().Add(projectile);
    look.RotationPivot.Reset(view.RotationPivot);
    look.Axis = RotateAxis::X;
    look.RotationSpeed = RotationSpeed;
    Orv::Ecs::WorldExtension::RegisterPool(_world.get(), projectile, view, pool);
}

void ProjectileSystem::Turn()
{
    _directionRotationFilter->Each<DirectionLookComponent, Orv::Ecs::PrevPositionComponent, Orv::Ecs::PositionComponent>(
        [](std::int32_t, DirectionLookComponent& look, const Orv::Ecs::PrevPositionComponent& previous,
           const Orv::Ecs::PositionComponent& position) {
            const glm::vec3 moved = position.Position - previous.Value;
            // Compares squared lengths, so steps shorter than 0.00001 count as standing still. The
            // last direction is then kept, as a zero vector would give the model nothing to turn
            // to.
            if (glm::dot(moved, moved) >= 1e-10f) {
                look.LookDirection = moved;
            }
        });
}

void ProjectileSystem::Arrive()
{
    for (const std::int32_t entity : *_destinationReachedFilter) {
        // Finalizing removes the reached mark, which takes the projectile out of this filter, so
        // an arrival is handled once. Null means no unit was touched.
        FinalizeProjectile(entity, nullptr);
    }
}

void ProjectileSystem::HandleProjectileCollision(const PackedEntity& projectile, std::uint32_t targetMask,
                                                 Engine::Physics::Collider& other)
{
    std::int32_t entity = 0;
    // The view keeps its handle after the flight, so a touch can name a projectile that no longer
    // exists; it is ignored.
    if (!projectile.Unpack(_world.get(), entity)) {
        return;
    }
    // Bit n of the mask stands for layer n: layer 3 tests the value 8, which a mask of 10 contains
    // and a mask of 4 does not. A touch on another layer still ends the flight, but with no unit
    // to attack.
    const bool onTarget = (targetMask & (1u << other.GetGameObject().Layer())) != 0;
    FinalizeProjectile(entity, onTarget ? &other : nullptr);
}

void ProjectileSystem::FinalizeProjectile(std::int32_t projectile, Engine::Physics::Collider* touched)
{
    // Needs a projectile that PlaceOnView has already handled, since the view component is added
    // there and read here without a check. The view itself may be gone; then only the visual steps
    // are skipped.
    auto* view = _world->GetStore<ProjectileViewComponent>().Get(projectile).View.Get();
    if (view != nullptr) {
        if (view->CollapseParticle != nullptr) {
            view->CollapseParticle->SetActive(true);
        }
        if (view->MeshHolder != nullptr) {
            view->MeshHolder->SetActive(false);
        }
        // The view stays in the scene until the release delay is over. Without this, another touch
        // in that time would end the same flight again, with a second release and a second attack.
        if (auto* trigger = view->GetGameObject().GetComponent<Orv::Ecs::CollisionTriggerView>()) {
            trigger->OnTriggerEnterAction = nullptr;
        }
    }
    // The delayed release sits on an entity of its own, and the projectile lives on meanwhile. The
    // attack and the explosion below name it as their source, so its copied damage data has to
    // outlast this call.
    const std::int32_t release = _world->NewEntity();
    _world->GetStore<Orv::Ecs::ReleaseToPoolRequest>().Add(release).Target = _world->Pack(projectile);
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(release).TimeLeft = _config->DisposeDelay;
    _world->GetStore<Orv::Ecs::DestinationPositionComponent>().Remove(projectile);
    _world->GetStore<Orv::Ecs::DestinationReachedComponent>().Remove(projectile);
    const auto owner = _world->GetStore<OwnerTagComponent>().Get(projectile).Owner;
    // Bombs are settled first and return early, so a unit touched directly gets no attack event of
    // its own from here; the explosion request takes its place.
    if (const auto* bomb = _world->GetStore<BombComponent>().TryGet(projectile)) {
        const BombComponent copy = *bomb;
        const auto* transform = _world->GetStore<Orv::Ecs::TransformComponent>().TryGet(projectile);
        auto* where = transform != nullptr ? transform->Transform.Get() : nullptr;
        const std::int32_t explosion = _world->NewEntity();
        auto& request = _world->GetStore<ExplosionSpawnRequest>().Add(explosion);
        request.Id = copy.ExplosionId;
        request.ExplosionRadius = copy.ExplosionRadius;
        // The scene transform is preferred, as it is where the view really is; the stored position
        // serves when the transform is missing or gone.
        request.Position = where != nullptr ? where->Position() : _world->GetStore<Orv::Ecs::PositionComponent>().Get(projectile).Position;
        request.Source = _world->Pack(projectile);
        request.Owner = owner;
        // Hands on the candidate filter the bomb got from its fighter when the volley was fired.
        _world->GetStore<CanHasTargetComponent>().Add(explosion).TargetFilter = copy.TargetFilter;
        return;
    }
    if (touched == nullptr) {
        return;
    }
    auto* reference = touched->GetGameObject().GetComponent<Orv::Ecs::EntityReference>();
    std::int32_t hit = 0;
    // An object on a target layer may have no entity reference, or one whose entity is dead; the
    // flight has ended all the same, but no attack is sent.
    if (reference != nullptr && reference->Entity.Unpack(_world.get(), hit)) {
        // Only the effect depends on the view's pivot; the attack below is sent without it too.
        if (view != nullptr && view->RotationPivot != nullptr) {
            EffectsHelper::PlayHitEffect(_world.get(), projectile, hit, *view->RotationPivot, true, true,
                                         Orv::Core::EffectType::BasicHit);
        }
        EcsExtensions::SendEvent<AttackEvent>(_world.get(), AttackEvent{_world->Pack(projectile), reference->Entity, owner});
    }
}

} // namespace Orv::Combat
