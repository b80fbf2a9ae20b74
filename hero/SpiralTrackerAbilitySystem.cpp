/*
 * Drives a spiral tracker from ability use to pool return, with components marking its stage.
 * StartUse leaves a delayed command, Launch turns that into a tracker entity, and a detached
 * coroutine later gives it a view and a position. Arrive makes it a damage zone, Pulse sends its
 * attacks, and Release disposes of it once it is dead. Run calls these steps in a fixed order
 * through one shared id buffer. The coroutine can resume after Destroy, so it holds the world, the
 * pool and the alive flag by shared pointers.
 */
#include "hero/SpiralTrackerAbilitySystem.h"

#include "hero/AbilityComponent.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AbilityUse.h"
#include "hero/AnimationCommandRequest.h"
#include "hero/SpiralTrackerComponent.h"
#include "hero/SpiralTrackerView.h"
#include "hero/UseAbilityEvent.h"

#include "combat/AoETargetGroupComponent.h"
#include "combat/AttackEvent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/SquareAttackTypeComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TimeRangeComponent.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/pools/SimpleObjectPool.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/shared/DestinationReachedComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/LifetimeComponent.h"
#include "ecs/time/ReloadTimeComponent.h"
#include "ecs/time/ReloadingComponent.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

namespace {

// Waits for a pooled view and puts the tracker in flight; a view whose tracker is gone goes back.
Engine::Async::Task<void> PlaceViewWhenReady(std::shared_ptr<World> world, std::shared_ptr<bool> alive,
                                             PackedEntity tracker, std::shared_ptr<SpiralTrackerAbilitySystem::Pool> pool,
                                             glm::vec3 start)
{
    Orv::Ecs::EntityReference* view = nullptr;
    try {
        view = co_await pool->Get();
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("[SpiralTrackerAbilitySystem]: no view for a tracker: {}", error.what());
        co_return;
    }
    // Destroy has already disposed of the pools when this flag is false, so the view is not handed
    // back to one.
    if (!*alive) {
        co_return;
    }
    std::int32_t entity = NoEntity;
    // The shared pointer keeps the world object in memory but does not stop it from being
    // destroyed, hence the first test. The second fails when the tracker was deleted during the
    // wait, and the view then returns to its pool unused.
    if (world->IsDestroyed() || !tracker.Unpack(world.get(), entity)) {
        pool->Release(view);
        co_return;
    }
    // A reused view still stands where its last tracker ended, so it is moved to the start with no
    // rotation before it is linked.
    view->GetTransform().SetPositionAndRotation(start, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Orv::Ecs::LinkExtension::LinkEntityAndProvider(world.get(), entity, *view);
    // Launch gives the tracker no position; it gets one only here, together with its view.
    world->GetStore<Orv::Ecs::PositionComponent>().Add(entity).Position = start;
    // Ties the view to the pool it came from, which Release relies on when it asks for the return.
    Orv::Ecs::WorldExtension::RegisterPool(world.get(), entity, *view, *pool);
}

} // namespace

void SpiralTrackerAbilitySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    World& world = *_world;
    _uses = &world.GetFilter<Include<UseAbilityEvent, SpiralTrackerAbilityComponent, AbilityComponent>>();
    // A command that still holds its DelayComponent does not match, which is what holds the launch
    // back until the spawn time has passed.
    _commands = &world.GetFilter<Include<SpiralTrackerAbilityComponent, AnimationCommandRequest, Orv::Ecs::EntityLinkComponent>,
                                 Exclude<Orv::Ecs::DelayComponent>>();
    _arrived = &world.GetFilter<Include<SpiralTrackerComponent, Orv::Ecs::DestinationReachedComponent>>();
    _dead = &world.GetFilter<Include<SpiralTrackerComponent, Orv::Ecs::DeadComponent>>();
    // Pulse itself adds the DelayComponent excluded here, so a tracker drops out after each pulse
    // and matches again when the delay is gone. The TargetComponent is required too, so a tracker
    // without a target does not pulse.
    _active = &world.GetFilter<Include<SpiralTrackerComponent, Orv::Ecs::ReloadTimeComponent, Orv::Combat::TargetComponent>,
                               Exclude<Orv::Ecs::DeadComponent, Orv::Ecs::DelayComponent>>();
}

// The flag is cleared before the pools are disposed of, so a coroutine resuming from here on
// leaves them alone. The common parent object goes last, after the pools that use it.
void SpiralTrackerAbilitySystem::Destroy(SystemGroup&)
{
    *_alive = false;
    for (auto& [address, pool] : _pools) {
        pool->DisposePool();
    }
    _pools.clear();
    if (auto* parent = _poolParent.Get()) {
        Engine::Scene::GameObject::Destroy(parent);
    }
}

void SpiralTrackerAbilitySystem::Run(SystemGroup&)
{
    // The ids are copied out first because the handlers add and remove the very components the
    // filters select on. The buffer is shared by all passes, so a handler must not use it itself.
    const auto each = [this](Filter& filter, void (SpiralTrackerAbilitySystem::*handle)(std::int32_t)) {
        _due.clear();
        for (const std::int32_t entity : filter) {
            _due.push_back(entity);
        }
        for (const std::int32_t entity : _due) {
            (this->*handle)(entity);
        }
    };
    each(*_active, &SpiralTrackerAbilitySystem::Pulse);
    each(*_uses, &SpiralTrackerAbilitySystem::StartUse);
    _due.clear();
    for (const std::int32_t command : *_commands) {
        _due.push_back(command);
    }
    for (const std::int32_t command : _due) {
        std::int32_t ability = NoEntity;
        // The ability may have been deleted while the command waited. The command is deleted in
        // either case, so it launches at most once.
        if (_world->GetStore<Orv::Ecs::EntityLinkComponent>().Get(command).Link.Unpack(_world.get(), ability)) {
            Launch(ability);
        }
        _world->DeleteEntity(command);
    }
    // Arrive runs before Release, so a tracker that has both arrived and died goes through Arrive
    // while its components are still there.
    each(*_arrived, &SpiralTrackerAbilitySystem::Arrive);
    each(*_dead, &SpiralTrackerAbilitySystem::Release);
}

// Sends one attack to each member of the target group and then starts the wait for the next pulse.
void SpiralTrackerAbilitySystem::Pulse(std::int32_t tracker)
{
    World* world = _world.get();
    std::int32_t group = NoEntity;
    const PackedEntity target = world->GetStore<Orv::Combat::TargetComponent>().Get(tracker).Target;
    if (target.Unpack(world, group) && world->GetStore<Orv::Combat::AoETargetGroupComponent>().Has(group)) {
        const PackedEntity attacker = world->Pack(tracker);
        // Works on a copy, so the loop does not depend on the group's component staying in place
        // while events are sent.
        const std::vector<PackedEntity> members = world->GetStore<Orv::Combat::AoETargetGroupComponent>().Get(group).Targets;
        for (const PackedEntity& member : members) {
            EcsExtensions::SendEvent(world, Orv::Combat::AttackEvent{attacker, member, Orv::Ecs::Owner::Player});
        }
    }
    // The wait starts even when the group was gone or empty. With a period of 0.5 the tracker is
    // next due half a second later. Add is enough because the filter admits only trackers without
    // a delay.
    world->GetStore<Orv::Ecs::DelayComponent>().Add(tracker).TimeLeft =
        world->GetStore<Orv::Ecs::ReloadTimeComponent>().Get(tracker).ReloadTime;
}

void SpiralTrackerAbilitySystem::StartUse(std::int32_t ability)
{
    World* world = _world.get();
    std::int32_t owner = NoEntity;
    if (!AbilityUse::TryGetOwner(world, ability, owner)) {
        return;
    }
    // Copied, so the values stay usable whatever the calls below do to the component store.
    const SpiralTrackerAbilityComponent spiral = world->GetStore<SpiralTrackerAbilityComponent>().Get(ability);
    const auto* reloadTime = world->GetStore<Orv::Ecs::ReloadTimeComponent>().TryGet(ability);
    const float reload = reloadTime != nullptr ? reloadTime->ReloadTime : 0.0f;
    AbilityUse::BeginAttack(world, owner, ability, spiral.AnimationId, spiral.AnimationDuration);
    // Both values start at the full time, for example 8 and 8. An ability without a reload time
    // gets 0 and 0.
    EcsExtensions::GetOrAddComponent<Orv::Ecs::ReloadingComponent>(ability, world) = {reload, reload};
    AbilityUse::CreateCommand<SpiralTrackerAbilityComponent>(world, ability, std::string(), spiral.SpawnTime);
}

// Runs when the command's delay is over, so the owner is looked up again: it may have gone since
// StartUse.
void SpiralTrackerAbilitySystem::Launch(std::int32_t ability)
{
    World* world = _world.get();
    std::int32_t owner = NoEntity;
    if (!AbilityUse::TryGetOwner(world, ability, owner)) {
        return;
    }
    const SpiralTrackerAbilityComponent spiral = world->GetStore<SpiralTrackerAbilityComponent>().Get(ability);
    if (spiral.LevelData == nullptr) {
        return;
    }
    const SpiralTrackerLevel& level = *spiral.LevelData;
    const auto* transform = AbilityUse::TransformOf(world, owner);
    // An owner without a transform launches from one unit above the world origin.
    const glm::vec3 start = (transform != nullptr ? transform->Position() : glm::vec3(0.0f)) + glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 direction = AbilityUse::Facing(world, owner);
    glm::vec3 end = start + direction * level.Distance;
    Engine::Physics::ColliderHit hit;
    // A facing of almost no length gives the ray no direction; the cast is skipped and the end
    // stays at the start.
    if (glm::length(direction) > 1e-5f &&
        Engine::Physics::Physics::Raycast(start, direction, hit, level.Distance, spiral.CollisionMask)) {
        // Stops short of the obstacle by the gap, but never by more than the distance to it, which
        // would put the end behind the start. If the gap were 0.5, a hit at 4 would end the flight
        // at 3.5 and a hit at 0.2 would end it at the start.
        end = hit.Point - direction * std::min(AbilityUse::ObstacleGap, hit.Distance);
    }

    // From here on the tracker carries its own settings: Pulse and Arrive read them from its
    // components and do not go back to the ability.
    const std::int32_t tracker = world->NewEntity();
    world->GetStore<SpiralTrackerComponent>().Add(tracker);
    world->GetStore<Orv::Ecs::DestinationPositionComponent>().Add(tracker).Value = end;
    world->GetStore<Orv::Ecs::SpeedComponent>().Add(tracker).Speed = spiral.MoveSpeed;
    // The damage period is stored twice: here as the reload time that Pulse turns into its delay,
    // and below as the time range.
    world->GetStore<Orv::Ecs::ReloadTimeComponent>().Add(tracker).ReloadTime = level.DamagePeriod;
    world->GetStore<Orv::Combat::DamageDealerComponent>().Add(tracker).Damage = level.Damage;
    const auto* multiplier = world->GetStore<Orv::Combat::DamageMultiplierComponent>().TryGet(ability);
    world->GetStore<Orv::Combat::DamageMultiplierComponent>().Add(tracker).Multiplier =
        multiplier != nullptr ? multiplier->Multiplier : 1.0f;
    // Counts from the launch, so waiting for the view and flying use it up: of 5 seconds, 1 spent
    // on the way leaves 4 as a zone.
    world->GetStore<Orv::Ecs::LifetimeComponent>().Add(tracker).TimeLeft = level.Lifetime;
    world->GetStore<Orv::Combat::BuffCasterComponent>().Add(tracker).BuffTypes = level.BuffsToTargets;
    // The tracker hits what its owner may target; an owner without a target search leaves the
    // filter null.
    const auto* ownerSearch = world->GetStore<Orv::Combat::CanHasTargetComponent>().TryGet(owner);
    world->GetStore<Orv::Combat::CanHasTargetComponent>().Add(tracker).TargetFilter =
        ownerSearch != nullptr ? ownerSearch->TargetFilter : nullptr;
    world->GetStore<Orv::Combat::DistanceComponent>().Add(tracker).Distance = level.DamageRadius;
    world->GetStore<Orv::Combat::TimeRangeComponent>().Add(tracker).TimeRange = level.DamagePeriod;

    const auto pool = PoolFor(spiral.Template);
    // Without a pool the tracker stays without a view, and Release later deletes it directly.
    if (pool == nullptr) {
        return;
    }
    Engine::Async::FireAndForget(PlaceViewWhenReady(_world, _alive, world->Pack(tracker), pool, start));
}

// Keeps one pool for each view address, made at its first launch and reused until Destroy. Returns
// null, after logging, when there is no resource manager.
std::shared_ptr<SpiralTrackerAbilitySystem::Pool> SpiralTrackerAbilitySystem::PoolFor(const std::string& address)
{
    if (const auto found = _pools.find(address); found != _pools.end()) {
        return found->second;
    }
    if (_sharedData == nullptr || _sharedData->ResourceManager == nullptr) {
        Engine::Core::Log::Error("[SpiralTrackerAbilitySystem]: no resources to load the tracker view '{}'", address);
        return nullptr;
    }
    auto* parent = _poolParent.Get();
    // The parent is shared by all the pools and is made again if the weak reference no longer
    // finds it.
    if (parent == nullptr) {
        parent = &Engine::Scene::GameObject::Create(PoolName);
        _poolParent.Reset(parent);
    }
    auto pool = std::make_shared<Pool>(*_sharedData->ResourceManager, address, &parent->GetTransform(), PoolSize, PoolSize, true);
    _pools.emplace(address, pool);
    return pool;
}

void SpiralTrackerAbilitySystem::Arrive(std::int32_t tracker)
{
    World* world = _world.get();
    // Removing the marker takes the tracker out of the arrived filter, so this runs once for each
    // arrival.
    world->GetStore<Orv::Ecs::DestinationReachedComponent>().Remove(tracker);
    world->GetStore<Orv::Ecs::DestinationPositionComponent>().Remove(tracker);
    if (const auto* viewComponent = world->GetStore<Orv::Ecs::ViewComponent>().TryGet(tracker)) {
        if (auto* reference = viewComponent->View.Get()) {
            if (auto* view = reference->GetGameObject().GetComponent<SpiralTrackerView>()) {
                // Sized before it is shown, so the zone does not appear at the scale of its last
                // use.
                view->SetRange(world->GetStore<Orv::Combat::DistanceComponent>().Get(tracker).Distance);
                view->SetActive(true);
            }
        }
    }
    // Added only on arrival, so the square search gathers no targets in flight. It stands outside
    // the view checks: the zone does damage even if the view has no SpiralTrackerView.
    EcsExtensions::GetOrAddComponent<Orv::Combat::SquareAttackTypeComponent>(tracker, world);
}

void SpiralTrackerAbilitySystem::Release(std::int32_t tracker)
{
    World* world = _world.get();
    // With no view there is nothing to hand back. If one is still being loaded, its coroutine
    // finds the tracker gone and returns the view.
    if (!world->GetStore<Orv::Ecs::ViewComponent>().Has(tracker)) {
        world->DeleteEntity(tracker);
        return;
    }
    // Once: the request's entity deletes the tracker when it is served at the end of this run.
    world->GetStore<SpiralTrackerComponent>().Remove(tracker);
    const std::int32_t request = world->NewEntity();
    world->GetStore<Orv::Ecs::ReleaseToPoolRequest>().Add(request).Target = world->Pack(tracker);
}

} // namespace Orv::Hero
