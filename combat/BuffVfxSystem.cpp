/*
 * Drives the visual effect of a buff as an entity that starts without a view and gets one later.
 * Spawn marks the entity with an empty ViewComponent and starts PlaceView, which waits for a
 * pooled view and fills that component in, so the other steps have to expect an empty link. Follow
 * copies the anchor's position to the view, Endings moves the optional ending through its two
 * phases, and Despawn releases what was marked for removal. Pools are keyed by template, and
 * Release looks a view's pool up by the same key.
 */
#include "combat/BuffVfxSystem.h"

#include "combat/BuffEndingHolderComponent.h"
#include "combat/BuffVfxComponent.h"
#include "combat/BuffVfxEndingComponent.h"
#include "combat/BuffViewDespawnEvent.h"
#include "combat/EffectEndingHolder.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/pools/SimpleObjectPool.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/scene/GameObject.h"

#include <exception>
#include <stdexcept>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::DelayComponent;
using Orv::Ecs::TransformComponent;
using Orv::Ecs::ViewComponent;

namespace {

// A removal that waits for the view: asked for by the buff's end or by the anchor's death.
struct BuffVfxDespawnPending {};

// Waits for a view from the pool and gives it to the effect entity, or straight back when the entity
// or the world is gone meanwhile.
Engine::Async::Task<void> PlaceView(std::shared_ptr<World> world, PackedEntity packed,
                                    std::shared_ptr<BuffVfxSystem::Pool> pool)
{
    // The world and the pool are taken by value as shared pointers because the coroutine may
    // outlive the call, and even the system; references could dangle after the wait.
    Orv::Ecs::EntityReference* view = nullptr;
    try {
        view = co_await pool->Get();
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("[BuffVfxSystem]: no view for a buff effect: {}", error.what());
        co_return;
    }
    std::int32_t entity = 0;
    // Everything may have changed during the wait, so the state is read again. The world is
    // checked first because the later tests read it, and the packed handle is used instead of a
    // bare id because the entity may have been deleted.
    if (world->IsDestroyed() || !packed.Unpack(world.get(), entity) ||
        !world->GetStore<ViewComponent>().Has(entity)) {
        pool->Release(view);
        co_return;
    }
    view->Entity = packed;
    world->GetStore<ViewComponent>().Get(entity).View.Reset(view);
    // Only an effect with an ending gets a holder. Both ending filters require
    // BuffEndingHolderComponent, so the ending cannot play before the view has arrived.
    if (world->GetStore<BuffVfxEndingComponent>().Has(entity)) {
        if (auto* holder = view->GetGameObject().GetComponent<EffectEndingHolder>()) {
            auto& store = world->GetStore<BuffEndingHolderComponent>();
            (store.Has(entity) ? store.Get(entity) : store.Add(entity)).View.Reset(holder);
        }
    }
}

} // namespace

// Must run before the other methods: they use the world and filters set here without a check.
// PoolOf dereferences the resource manager, hence the exception at start instead of a failure at
// the first effect.
void BuffVfxSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    if (_sharedData == nullptr || _sharedData->ResourceManager == nullptr) {
        throw std::runtime_error("[BuffVfxSystem]: the resource manager is not in the shared data");
    }
    World& world = *_world;
    // This filter and the next split the effects by ViewComponent alone, so adding that component
    // in Spawn moves an effect from one to the other.
    _buffVfxFilterWithoutView = &world.GetFilter<Include<BuffVfxComponent, TransformComponent>, Exclude<ViewComponent>>(64);
    _buffVfxFilter = &world.GetFilter<Include<BuffVfxComponent, TransformComponent, ViewComponent>>(64);
    // The two ending filters are successive phases told apart by BuffEndingState. Both exclude
    // DelayComponent, so a phase starts once the current delay is gone from the entity. With an
    // EnableDelay of 2 and a DisableDelay of 1, the first object is switched on after 2 and the
    // second off about 1 later.
    _buffEndingPlayFilter = &world.GetFilter<
        Include<BuffVfxComponent, ViewComponent, BuffEndingHolderComponent, BuffVfxEndingComponent>,
        Exclude<BuffEndingState, DelayComponent>>(32);
    _buffEndingDisableFilter = &world.GetFilter<
        Include<BuffVfxComponent, ViewComponent, BuffEndingHolderComponent, BuffVfxEndingComponent, BuffEndingState>,
        Exclude<DelayComponent>>(32);
    _buffVfxDespawnFilter =
        &world.GetFilter<Include<BuffVfxComponent, TransformComponent, ViewComponent, BuffViewDespawnEvent>>(32);
    _pendingDespawnFilter =
        &world.GetFilter<Include<BuffVfxComponent, TransformComponent, ViewComponent, BuffVfxDespawnPending>>(32);
    _poolParent.Reset(&Engine::Scene::GameObject::Create("[BuffVfx Pools]"));
}

void BuffVfxSystem::Destroy(SystemGroup&)
{
    // The pools are disposed of while their parent object still exists. Clearing the map drops
    // only this system's share of them; a PlaceView that is still waiting keeps its own.
    for (auto& [address, pool] : _vfxPool) {
        pool->DisposePool();
    }
    _vfxPool.clear();
    if (auto* parent = _poolParent.Get()) {
        Engine::Scene::GameObject::Destroy(parent);
    }
}

// The order matters: an effect spawned now already passes through Follow, and a removal that
// Follow marks is carried out by Despawn in the same run.
void BuffVfxSystem::Run(SystemGroup&)
{
    Spawn();
    Follow();
    Endings();
    Despawn();
}

// Makes the pool at the first request for a template and returns the same one afterwards. The
// result is shared so that a waiting PlaceView can hold it.
std::shared_ptr<BuffVfxSystem::Pool> BuffVfxSystem::PoolOf(const std::string& address)
{
    if (const auto found = _vfxPool.find(address); found != _vfxPool.end()) {
        return found->second;
    }
    auto* parent = _poolParent.Get();
    auto pool = std::make_shared<Pool>(*_sharedData->ResourceManager, address,
                                       parent != nullptr ? &parent->GetTransform() : nullptr, Orv::Ecs::KeepEveryInstance, PoolSize,
                                       /*useExistedContainer=*/true);
    _vfxPool.emplace(address, pool);
    return pool;
}

void BuffVfxSystem::Spawn()
{
    auto& vfx = _world->GetStore<BuffVfxComponent>();
    auto& endings = _world->GetStore<BuffVfxEndingComponent>();
    for (const std::int32_t entity : *_buffVfxFilterWithoutView) {
        // Added before the request starts: it takes the entity out of this filter, so one view is
        // asked for, and PlaceView gives the view back if the component is missing.
        _world->GetStore<ViewComponent>().Add(entity);
        // The enable delay starts with the request and not with the view's arrival, so loading
        // time counts towards it.
        if (const auto* ending = endings.TryGet(entity)) {
            _world->GetStore<DelayComponent>().Add(entity).TimeLeft = ending->EnableDelay;
        }
        Engine::Async::FireAndForget(PlaceView(_world, _world->Pack(entity), PoolOf(vfx.Get(entity).Template)));
    }
}

void BuffVfxSystem::Follow()
{
    // The walk is bound by memory: every effect's view and anchor lie apart on the heap. A first pass only
    // asks for them, many at once, so that the second finds them in the cache instead of waiting for each.
    _buffVfxFilter->Each<TransformComponent, ViewComponent>(
        [](std::int32_t, const TransformComponent& transform, const ViewComponent& viewLink) {
            Engine::Core::Prefetch(transform.Transform.Get());
            if (const auto* view = viewLink.View.Get()) {
                Engine::Core::Prefetch(&view->GetTransform());
            }
        });
    auto& pending = _world->GetStore<BuffVfxDespawnPending>();
    auto& dead = _world->GetStore<Orv::Ecs::DeadComponent>();
    _buffVfxFilter->Each<BuffVfxComponent, TransformComponent, ViewComponent>(
        [&](std::int32_t entity, BuffVfxComponent& vfx, TransformComponent& transform, ViewComponent& viewLink) {
            // A marked effect stays where it is until Despawn releases it.
            if (pending.Has(entity)) {
                return;
            }
            std::int32_t anchor = 0;
            // The anchor is gone or dead. The effect is only marked, since its view may not have
            // arrived and could not be returned yet.
            if (!vfx.Target.Unpack(_world.get(), anchor) || dead.Has(anchor)) {
                pending.Add(entity);
                return;
            }
            auto* view = viewLink.View.Get();
            if (view == nullptr) {
                return;
            }
            auto* anchorTransform = transform.Transform.Get();
            // The anchor entity lives but its transform is gone. The view is known to be present
            // here, so the effect is released directly without a mark.
            if (anchorTransform == nullptr) {
                Release(entity);
                return;
            }
            view->GetTransform().SetPositionAndRotation(anchorTransform->Position(), anchorTransform->Rotation());
        });
}

void BuffVfxSystem::Endings()
{
    auto& holders = _world->GetStore<BuffEndingHolderComponent>();
    for (const std::int32_t entity : *_buffEndingPlayFilter) {
        if (auto* holder = holders.Get(entity).View.Get(); holder != nullptr && holder->EffectToEnable != nullptr) {
            holder->EffectToEnable->SetActive(true);
        }
        // The state ends the first phase and the new delay holds back the second, so the loop
        // below does not pick this entity up in the same run.
        _world->GetStore<BuffEndingState>().Add(entity);
        _world->GetStore<DelayComponent>().Add(entity).TimeLeft =
            _world->GetStore<BuffVfxEndingComponent>().Get(entity).DisableDelay;
    }
    for (const std::int32_t entity : *_buffEndingDisableFilter) {
        // Nothing here takes the entity out of this filter, so the call is repeated each run while
        // the effect lives.
        if (auto* holder = holders.Get(entity).View.Get(); holder != nullptr && holder->EffectToDisable != nullptr) {
            holder->EffectToDisable->SetActive(false);
        }
    }
}

// Turns the event into a mark that stays on the entity, so the request is not lost while the view
// is loading. Follow may have marked the same entity already, hence the test before adding.
void BuffVfxSystem::Despawn()
{
    auto& pending = _world->GetStore<BuffVfxDespawnPending>();
    for (const std::int32_t entity : *_buffVfxDespawnFilter) {
        if (!pending.Has(entity)) {
            pending.Add(entity);
        }
    }
    auto& views = _world->GetStore<ViewComponent>();
    for (const std::int32_t entity : *_pendingDespawnFilter) {
        // A view still on its way is given back as soon as it arrives, in a later frame.
        if (views.Get(entity).View.Get() != nullptr) {
            Release(entity);
        }
    }
}

// Returns the view and then deletes the entity. The order is fixed: both the view and the template
// that names its pool are read from the entity's components.
void BuffVfxSystem::Release(std::int32_t entity)
{
    auto* view = _world->GetStore<ViewComponent>().Get(entity).View.Get();
    const auto found = _vfxPool.find(_world->GetStore<BuffVfxComponent>().Get(entity).Template);
    if (view != nullptr && found != _vfxPool.end()) {
        found->second->Release(view);
    }
    _world->DeleteEntity(entity);
}

} // namespace Orv::Combat
