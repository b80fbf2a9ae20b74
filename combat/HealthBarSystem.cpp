/*
 * Turns health and buff requests into calls on pooled bar views. A health request leads either to
 * a refresh of the linked bar or to a SpawnBar coroutine, which takes a view from the pool of the
 * entity's kind, gives it a UI entity and links the two. HealthBarLoadingComponent covers the time
 * between the start of the coroutine and the link, and HealthViewLinkComponent the time after it.
 * Since the load may end in a later frame, the coroutine holds shared ownership of the world and
 * the pool and checks the entity again when it resumes.
 */
#include "combat/HealthBarSystem.h"

#include "combat/BuffUiUpdateRequest.h"
#include "combat/HealthBarViewComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HealthViewLinkComponent.h"
#include "combat/OnHealthChangedEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/UiConfig.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/EntityReference.h"
#include "ecs/pools/UISimplePool.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "ui/HealthBarContainerComponent.h"
#include "ui/HealthBarView.h"
#include "ui/UiComponent.h"

#include <exception>
#include <stdexcept>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

namespace {

// On an entity whose bar is on its way, so that a second request does not start a second bar.
struct HealthBarLoadingComponent {};

// Without a HealthComponent the bar keeps what it shows.
void SetValue(World& world, std::int32_t entity, Orv::Ui::HealthBarView& bar)
{
    if (const auto* health = world.GetStore<HealthComponent>().TryGet(entity)) {
        bar.SetValue(health->Value, health->MaxValue);
    }
}

// The parameters are taken by value because the coroutine can outlive its caller. The entity comes
// packed, so that its deletion during the wait is noticed.
Engine::Async::Task<void> SpawnBar(std::shared_ptr<World> world, Orv::Core::SharedData* shared, PackedEntity packed,
                                   std::shared_ptr<HealthBarSystem::Pool> pool)
{
    Orv::Ui::HealthBarView* bar = nullptr;
    try {
        bar = co_await pool->Get();
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("[HealthBarSystem]: no health bar: {}", error.what());
        co_return;
    }
    std::int32_t entity = 0;
    // The world is asked first, so a destroyed one is not used to unpack. With nobody left to show
    // it for, the bar goes straight back.
    if (world->IsDestroyed() || !packed.Unpack(world.get(), entity)) {
        pool->Release(bar);
        co_return;
    }
    // From here to the end nothing is awaited, so no request can find the entity with neither the
    // mark nor the link and start a second bar.
    world->GetStore<HealthBarLoadingComponent>().Remove(entity);
    // Looked up again rather than carried over from SpawnHpBar, as the anchor may have changed
    // during the wait.
    auto* anchor = Orv::Ecs::WorldExtension::GetAnchor(world.get(), entity);
    const std::int32_t ui = world->NewEntity();
    world->GetStore<HealthViewLinkComponent>().Add(entity).UiEntity = world->Pack(ui);
    bar->Setup(world, shared);
    world->GetStore<HealthBarViewComponent>().Add(ui).HealthBarView.Reset(bar);
    // Optional on the template. It is pointed at the bar's UI entity, not at the entity whose
    // health is shown.
    if (auto* reference = bar->GetGameObject().GetComponent<Orv::Ecs::EntityReference>()) {
        reference->Entity = world->Pack(ui);
    }
    world->GetStore<Orv::Ui::UiComponent>().Add(ui).UiView.Reset(bar);
    world->GetStore<Orv::Ecs::AnchorComponent>().Add(ui).WorldAnchor.Reset(anchor);
    // Reads the health of this moment, not that of the request: if it fell from 100 to 80 and then
    // to 60 during the load, the bar opens at 60.
    SetValue(*world, entity, *bar);
    Orv::Ecs::WorldExtension::RegisterPool(world.get(), ui, *bar, *pool);
}

} // namespace

// Fails at startup when shared data is incomplete, so the later methods use these pointers without
// testing them. HealthBarConfig is not part of this test; InitializeTemplatePools handles its
// absence.
void HealthBarSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    if (_sharedData == nullptr || _sharedData->GlobalConfigStorage == nullptr || !_sharedData->GlobalConfigStorage->UiConfig ||
        _sharedData->ResourceManager == nullptr) {
        throw std::runtime_error("[HealthBarSystem]: the UI configuration or the resources are not in the shared data");
    }
    _containerFilter = &_world->GetFilter<Include<Orv::Ui::HealthBarContainerComponent>>(4);
    _healthEvents = &_world->GetFilter<Include<HealthChangedRequest>>(64);
    _buffUiRequest = &_world->GetFilter<Include<BuffUiUpdateRequest>>(64);
}

void HealthBarSystem::Destroy(SystemGroup&)
{
    // Disposed explicitly, because a SpawnBar still waiting shares ownership and clearing the map
    // alone would not end that pool.
    for (auto& [kind, pool] : _templatePools) {
        pool->DisposePool();
    }
    _templatePools.clear();
}

void HealthBarSystem::Run(SystemGroup&)
{
    const std::int32_t container = _containerFilter->First();
    if (!_world->IsEntityAlive(container)) {
        return;
    }
    // Requests that arrive before or during the building frame stay in the world and are served
    // from the next run on.
    if (!_poolsBuilt) {
        InitializeTemplatePools(container);
        return;
    }
    // Buff requests go first, so one that waits for a bar spawned by the health step is served in
    // the next run at the earliest.
    HandleBuffUiRequests();
    HandleHealthChangedRequests();
}

void HealthBarSystem::InitializeTemplatePools(std::int32_t containerEntity)
{
    // Set before the configuration is looked at: without one the map stays empty and the build is
    // not tried again.
    _poolsBuilt = true;
    auto* container = _world->GetStore<Orv::Ui::HealthBarContainerComponent>().Get(containerEntity).HealthBarContainer.Get();
    const auto& config = _sharedData->GlobalConfigStorage->UiConfig->HealthBarConfig;
    if (!config) {
        return;
    }
    for (const auto& data : config->Data()) {
        // The display name is the key that SpawnHpBar compares with an entity's TypeId, so the two
        // must be spelled alike.
        const std::string kind = data.DisplayName();
        if (_templatePools.count(kind) != 0) {
            Engine::Core::Log::Error("[HealthBarSystem]: two health bars configured for '{}'; the second is ignored", kind);
            continue;
        }
        _templatePools.emplace(kind, std::make_shared<Pool>(*_sharedData->ResourceManager, data.HealthBarTemplate,
                                                            container, Orv::Ecs::KeepEveryInstance, 1, /*useExistedContainer=*/true));
    }
}

void HealthBarSystem::HandleBuffUiRequests()
{
    auto& requests = _world->GetStore<BuffUiUpdateRequest>();
    auto& links = _world->GetStore<HealthViewLinkComponent>();
    auto& views = _world->GetStore<HealthBarViewComponent>();
    for (const std::int32_t entity : *_buffUiRequest) {
        const BuffUiUpdateRequest& request = requests.Get(entity);
        std::int32_t target = 0;
        // A request whose target is gone skips this block and is removed below, as is one whose UI
        // entity has lost its view.
        if (request.Target.Unpack(_world.get(), target)) {
            std::int32_t ui = 0;
            if (!links.Has(target) || !links.Get(target).UiEntity.Unpack(_world.get(), ui)) {
                continue;  // waits for the bar, or for the target's end
            }
            if (auto* bar = views.Has(ui) ? views.Get(ui).HealthBarView.Get() : nullptr) {
                if (request.WasStarted) {
                    bar->OnBuffStarted(request.Target, request.BuffComponent);
                } else {
                    bar->OnBuffEnded(request.BuffComponent);
                }
            }
        }
        requests.Remove(entity);
    }
}

void HealthBarSystem::HandleHealthChangedRequests()
{
    auto& requests = _world->GetStore<HealthChangedRequest>();
    for (const std::int32_t entity : *_healthEvents) {
        const PackedEntity target = requests.Get(entity).Target;
        TryUpdateBar(target);
        // Sent whether or not the entity has a bar, and once per request: three requests for one
        // target in a frame give three events.
        if (target.IsAlive(_world.get())) {
            EcsExtensions::SendEvent<OnHealthChangedEvent>(_world.get(), OnHealthChangedEvent{}, target);
        }
        requests.Remove(entity);
    }
}

void HealthBarSystem::TryUpdateBar(const PackedEntity& packed)
{
    std::int32_t entity = 0;
    if (!packed.Unpack(_world.get(), entity)) {
        return;
    }
    // Link and mark are tested in this order; an entity with only the mark is left alone, since
    // SpawnBar sets the value when it finishes.
    if (_world->GetStore<HealthViewLinkComponent>().Has(entity)) {
        UpdateHpBar(entity);
    } else if (!_world->GetStore<HealthBarLoadingComponent>().Has(entity)) {
        SpawnHpBar(entity);
    }
}

void HealthBarSystem::UpdateHpBar(std::int32_t entity)
{
    std::int32_t ui = 0;
    if (!_world->GetStore<HealthViewLinkComponent>().Get(entity).UiEntity.Unpack(_world.get(), ui)) {
        return;  // a stale link gets no new bar
    }
    if (auto* bar = _world->GetStore<HealthBarViewComponent>().Get(ui).HealthBarView.Get()) {
        SetValue(*_world, entity, *bar);
    }
}

void HealthBarSystem::SpawnHpBar(std::int32_t entity)
{
    // Without an anchor nothing is marked or reported, so a later health change tries again.
    if (Orv::Ecs::WorldExtension::GetAnchor(_world.get(), entity) == nullptr) {
        return;
    }
    const auto* type = _world->GetStore<Orv::Ecs::EntityTypeComponent>().TryGet(entity);
    // An entity without a type is looked up under the literal key "null".
    const std::string kind = type != nullptr ? type->TypeId() : std::string("null");
    const auto pool = _templatePools.find(kind);
    if (pool == _templatePools.end()) {
        // The insert succeeds only the first time, so ten hits on an unconfigured kind log one
        // error.
        if (_reportedKinds.insert(kind).second) {
            Engine::Core::Log::Error("[HealthBarSystem]: no health bar configured for '{}'", kind);
        }
        return;
    }
    // The mark must precede the coroutine: if the pool delivers without suspending, SpawnBar
    // removes it at once, and a mark added afterwards would stay and block later requests.
    _world->GetStore<HealthBarLoadingComponent>().Add(entity);
    Engine::Async::FireAndForget(SpawnBar(_world, _sharedData, _world->Pack(entity), pool->second));
}

} // namespace Orv::Combat
