/*
 * Turns drop requests into collectable piles and collected particles back into resource changes.
 * Run starts one SpawnPile coroutine per positive amount; once view and mesh are there, SetUpPile
 * fills the pile's components and hooks OnParticleCollected to the view. ReleasePiles later lets
 * the hero's field act on the pile, the callbacks add to _cashedResources, and SendSums empties
 * it. The magnet and pile methods work on _playerEntity, which is refreshed by each run with a
 * living hero, and _alive tells coroutines and callbacks whether the system still exists.
 */
#include "battle/DropSystem.h"

#include "battle/AttractAllDropComponent.h"
#include "battle/AttractAllDropEvent.h"
#include "battle/DestinationTransformComponent.h"
#include "battle/DropComponent.h"
#include "battle/DropViewComponent.h"
#include "battle/MagnetCurve.h"
#include "battle/ParticleMagnetComponent.h"
#include "battle/RewardsComponent.h"
#include "core/config/EffectsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/ResourcesConfig.h"
#include "core/profiles/DropResourceEvent.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/ReasonComponent.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "core/world/WaveCompleteEvent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/scene/GameObject.h"
#include "hero/PlayerComponent.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Core::ResourceAmount;
using Orv::Ecs::EcsExtensions;

namespace {

// The pile entry of an amount, checked: a pile needs a whole number of particles.
const Orv::Core::PileData& RequirePileData(const Orv::Core::ResourceDropConfig& config, int amount)
{
    const Orv::Core::PileData* pile = config.GetPileData(amount);
    if (pile == nullptr) {
        throw std::runtime_error("the drop configuration has no pile entries");
    }
    if (pile->Divider <= 0) {
        throw std::runtime_error("the pile entry for " + std::to_string(amount) + " has a divider of " +
                                 std::to_string(pile->Divider));
    }
    return *pile;
}

} // namespace

DropSystem::DropSystem() = default;

DropSystem::~DropSystem()
{
    // Null when Init never ran. Coroutines and view callbacks hold their own share of the flag, so
    // they can read it after this object is gone.
    if (_alive) {
        *_alive = false;
    }
}

void DropSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _worldHandle = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _alive = std::make_shared<bool>(true);
    const auto* storage = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    // A null shared data ends here too, through the null storage. Past this point the other
    // methods use both configurations without checking them.
    if (storage == nullptr || storage->resourceDropConfig == nullptr || storage->ResourcesConfig == nullptr) {
        throw std::runtime_error("[DropSystem]: the drop or the resources configuration is missing");
    }
    _dropConfig = storage->resourceDropConfig;
    _resourcesConfig = storage->ResourcesConfig;
    _magnetCurve = ToForceFieldCurve(_dropConfig->MagnetGravityCurve(), _dropConfig->MagnetRange());
    _magnetAllCurve = ToForceFieldCurve(_dropConfig->MagnetAllGravityCurve(), _dropConfig->MagnetAllRange());

    using Orv::Ecs::DeadComponent;
    using Orv::Hero::PlayerComponent;
    _playerFilter = &_world->GetFilter<Include<PlayerComponent>, Exclude<DeadComponent>>();
    _playerAttractedAllFilter =
        &_world->GetFilter<Include<PlayerComponent, ParticleMagnetComponent, AttractAllDropComponent>, Exclude<DeadComponent>>();
    _dropEventFilter = &_world->GetFilter<Include<Orv::Core::DropResourceEvent>>();
    _attractAllFilter = &_world->GetFilter<Include<AttractAllDropEvent>>();
    _dropWithoutDelayFilter = &_world->GetFilter<Include<DropComponent, DropViewComponent, DestinationTransformComponent>,
                                                 Exclude<Orv::Ecs::DelayComponent>>();
    _waveComplete = &_world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>();
    _poolParentTransform.Reset(&Engine::Scene::GameObject::Create("[ResourceDrop Pools]").GetTransform());
}

// The order of steps matters. The hero is chosen first because the later steps use _playerEntity,
// and AttractAll comes before TryReturnToNormal so that a running timer is replaced before its end
// is tested.
void DropSystem::Run(SystemGroup&)
{
    if (_playerFilter->IsEmpty()) {
        return;
    }
    for (const std::int32_t player : *_playerFilter) {
        _playerEntity = player;
        break;
    }
    if (const PackedEntity hero = _world->Pack(_playerEntity); !(hero == _magnetSetUpFor)) {
        // The hero's field starts as its template made it; the configured normal magnet replaces it once.
        _magnetSetUpFor = hero;
        if (!_world->GetStore<AttractAllDropComponent>().Has(_playerEntity)) {
            SetMagnet(_magnetCurve, _dropConfig->MagnetRange());
        }
    }
    for (const std::int32_t dropEvent : *_dropEventFilter) {
        CreatePiles(dropEvent);
    }
    ReleasePiles();
    if (!_waveComplete->IsEmpty()) {
        EcsExtensions::SendEvent<AttractAllDropEvent>(_world);
    }
    if (!_attractAllFilter->IsEmpty()) {
        AttractAll();
    }
    if (!_playerAttractedAllFilter->IsEmpty()) {
        TryReturnToNormal();
    }
    SendSums();
}

// One request can yield several piles. Each entity has its DropComponent from the start, while the
// view, destination and delay wait for SetUpPile, which keeps a pile that is still loading out of
// the filter of ReleasePiles.
void DropSystem::CreatePiles(std::int32_t dropEvent)
{
    const auto& event = _world->GetStore<Orv::Core::DropResourceEvent>().Get(dropEvent);
    auto& reasons = _world->GetStore<Orv::Core::ReasonComponent>();
    // Copied: adding reasons to the piles may move the event's own.
    std::optional<std::string> reason;
    if (const auto* held = reasons.TryGet(dropEvent)) {
        reason = held->Value;
    }
    for (const ResourceAmount& amount : event.Rewards) {
        // Nothing to collect: a pile of no particles would never be emptied.
        if (amount.Amount <= 0) {
            continue;
        }
        const std::int32_t pile = _world->NewEntity();
        _world->GetStore<DropComponent>().Add(pile);
        if (reason) {
            reasons.Add(pile).Value = *reason;
        }
        // The pile is passed packed because the entity may be deleted while its view loads.
        // SpawnPile catches standard exceptions itself, so one pile's failure does not stop the
        // others of the request.
        Engine::Async::FireAndForget(SpawnPile(this, _alive, _worldHandle, _world->Pack(pile), amount, event.DropPosition));
    }
    reasons.Remove(dropEvent);
    Orv::Core::WorldExtension::PlayAudio(_world, _dropConfig->ResourceDropAudioKey(), event.DropPosition);
}

// Static, with its arguments taken by value, because the coroutine can outlive both the caller's
// frame and the system: after the waits, alive is read before self is touched. The shared world
// keeps the object valid for the IsDestroyed test.
Engine::Async::Task<void> DropSystem::SpawnPile(DropSystem* self, std::shared_ptr<bool> alive,
                                                std::shared_ptr<World> world, PackedEntity pile, ResourceAmount amount,
                                                glm::vec3 position)
{
    try {
        const Orv::Core::ResourceData* found = self->_resourcesConfig->GetData(amount.ResourceId);
        if (found == nullptr) {
            throw std::runtime_error("no resource '" + amount.ResourceId + "' is configured");
        }
        if (found->DropView.empty()) {
            throw std::runtime_error("resource '" + amount.ResourceId + "' has no drop view");
        }
        // The result is dropped; the call is here to throw before a view is taken from the pool.
        // SetUpPile repeats the lookup when it needs the entry.
        RequirePileData(*self->_dropConfig, amount.Amount);
        auto* resources = self->_sharedData->ResourceManager;
        if (resources == nullptr) {
            throw std::runtime_error("no resource manager");
        }
        // Resources with the same view address share one pool. The map owns its pools through
        // unique_ptr, so viewPool stays valid when other addresses are added during the wait.
        auto& pool = self->_dropPools[found->DropView];
        if (pool == nullptr) {
            pool = std::make_unique<Pool>(*resources, found->DropView, self->_poolParentTransform.Get(), PoolMaxSize,
                                          PoolStartSize, true);
        }
        Pool* viewPool = pool.get();
        auto viewLoad = viewPool->Get();
        auto meshLoad = self->GetMesh(amount.ResourceId, found->Mesh);
        DropView* view = co_await viewLoad;
        MeshPtr mesh = co_await meshLoad;
        // When alive is false nothing of the system may be used, not even viewPool, which the
        // system owns.
        if (!*alive || world->IsDestroyed()) {
            co_return;
        }
        std::int32_t entity = NoEntity;
        if (!pile.Unpack(world.get(), entity)) {
            viewPool->Release(view);
            co_return;
        }
        self->SetUpPile(entity, amount, *view, *viewPool, std::move(mesh), position);
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("[DropSystem]: the pile of {} '{}' is not made: {}", amount.Amount, amount.ResourceId,
                                 error.what());
    }
}

// A null mesh makes InitParticles fall back to the template's look. Meshes are cached by resource
// id, not by address, so later piles of a resource skip the load.
Engine::Async::Task<DropSystem::MeshPtr> DropSystem::GetMesh(const std::string& resourceId, const std::string& address)
{
    if (resourceId.empty() || address.empty()) {
        co_return nullptr;
    }
    if (const auto kept = _meshes.find(resourceId); kept != _meshes.end()) {
        co_return kept->second;
    }
    // Copied before the first suspension: the caller's strings may be gone after it.
    const std::string id = resourceId;
    auto alive = _alive;
    auto* resources = _sharedData->ResourceManager;
    MeshPtr loaded = co_await resources->LoadResourceAsync<Engine::Render::Mesh>(address);
    if (!*alive) {
        co_return loaded;
    }
    // A load of the same mesh that finished first wins.
    const auto kept = _meshes.emplace(id, std::move(loaded)).first;
    co_return kept->second;
}

// Runs without a suspension, so no run sees the pile half built: the delay is added in the same
// call as the view and destination, before ReleasePiles can pick the pile up.
void DropSystem::SetUpPile(std::int32_t pile, const ResourceAmount& amount, DropView& view, Pool& pool, MeshPtr mesh,
                           glm::vec3 position)
{
    const Orv::Core::PileData& entry = RequirePileData(*_dropConfig, amount.Amount);
    const Orv::Core::ResourceData* data = _resourcesConfig->GetData(amount.ResourceId);
    auto& drop = _world->GetStore<DropComponent>().Get(pile);
    drop.Divider = entry.Divider;
    // With an amount of 23 and a divider of 10, the division gives 2, the remainder is 23 - 20 =
    // 3, and the count rises to 3 particles. An amount of 4 gives 0 whole shares and a remainder
    // of 4, hence one particle.
    drop.CurrentPileNumber = amount.Amount / entry.Divider;
    drop.Remainder = amount.Amount - drop.CurrentPileNumber * entry.Divider;
    drop.CollectSoundKey = data != nullptr ? data->ResourceCollectAudioKey : std::string();
    if (drop.Remainder > 0) {
        ++drop.CurrentPileNumber;
    }
    const int particles = drop.CurrentPileNumber;

    _world->GetStore<RewardsComponent>().Add(pile).Resources = {amount};
    _world->GetStore<DropViewComponent>().Add(pile).View.Reset(&view);
    auto& destination = _world->GetStore<DestinationTransformComponent>().Add(pile);
    if (const auto* hero = _world->GetStore<Orv::Ecs::TransformComponent>().TryGet(_playerEntity)) {
        destination.Value = hero->Transform;
    }
    _world->GetStore<Orv::Ecs::DelayComponent>().Add(pile).TimeLeft = _dropConfig->ReadyToCollectDelay();
    Orv::Ecs::WorldExtension::RegisterPool(_world, pile, view, pool);

    view.InitParticles(particles, std::move(mesh));
    // The callback is stored in a pooled view, so it holds the flag and a packed handle instead of
    // relying on the system or the bare entity number staying valid.
    auto collect = [this, alive = _alive, packed = _world->Pack(pile)] {
        if (*alive) {
            OnParticleCollected(packed);
        }
    };
    view.CollectAction = std::move(collect);
    view.GetTransform().SetPosition(position);
}

void DropSystem::OnParticleCollected(PackedEntity packed)
{
    std::int32_t pile = NoEntity;
    if (!packed.Unpack(_world, pile)) {
        return;
    }
    auto& drop = _world->GetStore<DropComponent>().Get(pile);
    // The remainder is paid by the last particle to arrive, whichever that is. 23 with a divider
    // of 10 pays 10, 10 and 3; 20 has no remainder, so its last particle pays 10 as well.
    const int amount = drop.CurrentPileNumber == 1 && drop.Remainder >= 1 ? drop.Remainder : drop.Divider;
    const auto* rewards = _world->GetStore<RewardsComponent>().TryGet(pile);
    if (rewards == nullptr || rewards->Resources.empty()) {
        return;
    }
    const auto* reason = _world->GetStore<Orv::Core::ReasonComponent>().TryGet(pile);
    const std::string_view resourceId = rewards->Resources.front().ResourceId;
    const std::string_view why = reason != nullptr ? std::string_view(reason->Value) : std::string_view();
    // Matched piece by piece, so that a particle of a known sum makes no key.
    auto sum = std::find_if(_cashedResources.begin(), _cashedResources.end(), [&](const auto& entry) {
        const std::string_view key = entry.first;
        // The length test comes first: it makes the separator's index valid and keeps the two
        // parts from overlapping. For gold and kill the key must have 4 + 1 + 4 = 9 characters,
        // with the separator at index 4.
        return key.size() == resourceId.size() + 1 + why.size() && key.starts_with(resourceId) &&
               key[resourceId.size()] == CacheKeySeparator && key.ends_with(why);
    });
    if (sum == _cashedResources.end()) {
        std::string key(resourceId);
        key += CacheKeySeparator;
        key += why;
        _cashedResources.emplace_back(std::move(key), amount);
    } else {
        sum->second += amount;
    }
    --drop.CurrentPileNumber;
    if (const auto* hero = _world->GetStore<Orv::Ecs::TransformComponent>().TryGet(_playerEntity);
        hero != nullptr && hero->Transform) {
        Orv::Core::WorldExtension::PlayAudio(_world, drop.CollectSoundKey, hero->Transform->Position());
    }
    if (drop.CurrentPileNumber <= 0) {
        // The request sits on an entity of its own and names the pile as its target; the pile is
        // not taken apart here, as its view's callback is still running.
        _world->GetStore<Orv::Ecs::ReleaseToPoolRequest>().Add(_world->NewEntity()).Target = packed;
    }
}

void DropSystem::ReleasePiles()
{
    auto& destinations = _world->GetStore<DestinationTransformComponent>();
    auto& views = _world->GetStore<DropViewComponent>();
    for (const std::int32_t pile : *_dropWithoutDelayFilter) {
        auto* destination = destinations.Get(pile).Value.Get();
        auto* view = views.Get(pile).View.Get();
        // A pile without a destination or view keeps its components, so it is looked at again in
        // the next run.
        if (destination == nullptr || view == nullptr) {
            continue;
        }
        view->TurnOnForces(*destination);
        // Removing the destination takes the pile out of the filter, so its forces are turned on
        // once.
        destinations.Remove(pile);
    }
}

// Either widens the magnet or, when it is widened already, restarts the duration with a new timer
// entity; the field is written only in the first case.
void DropSystem::AttractAll()
{
    auto& attracted = _world->GetStore<AttractAllDropComponent>();
    if (!_world->GetStore<ParticleMagnetComponent>().Has(_playerEntity)) {
        Engine::Core::Log::Error("Player ParticleMagnet doesn't initialized!");
        return;
    }
    if (auto* widened = attracted.TryGet(_playerEntity)) {
        std::int32_t timer = NoEntity;
        if (!widened->DelayEntity.Unpack(_world, timer)) {
            // Its time is over: the normal magnet returns later in this run.
            return;
        }
        _world->DeleteEntity(timer);
    } else {
        SetMagnet(_magnetAllCurve, _dropConfig->MagnetAllRange());
        attracted.Add(_playerEntity);
    }
    attracted.Get(_playerEntity).DelayEntity =
        Orv::Ecs::WorldExtension::CreateDelayEntity(_world, _dropConfig->MagnetAllDuration());
}

// The end of the duration is seen by the timer entity being gone; while it lives, the widened
// magnet stays.
void DropSystem::TryReturnToNormal()
{
    auto& attracted = _world->GetStore<AttractAllDropComponent>();
    const auto* widened = attracted.TryGet(_playerEntity);
    if (widened == nullptr || widened->DelayEntity.IsAlive(_world)) {
        return;
    }
    SetMagnet(_magnetCurve, _dropConfig->MagnetRange());
    attracted.Remove(_playerEntity);
}

// The curve and the range must come as a pair, since the curve was built over distance / range.
// The multiplier of 1 leaves its values unscaled. Without a field nothing happens.
void DropSystem::SetMagnet(const Engine::Anim::AnimationCurve& curve, float range)
{
    const auto* magnet = _world->GetStore<ParticleMagnetComponent>().TryGet(_playerEntity);
    auto* field = magnet != nullptr ? magnet->ForceField.Get() : nullptr;
    if (field == nullptr) {
        return;
    }
    field->SetGravity(curve, 1.0f);
    field->EndRange = range;
}

void DropSystem::SendSums()
{
    if (_cashedResources.empty()) {
        return;
    }
    for (const auto& [key, amount] : _cashedResources) {
        const std::string_view text = key;
        // The key is split again: gold/kill gives the resource gold and the reason kill, while
        // gold/ has nothing after the separator and leaves the reason at its default.
        const std::string_view resourceId = text.substr(0, text.find(CacheKeySeparator));
        const std::size_t last = text.rfind(CacheKeySeparator);
        Orv::Core::MetaExtensions::Reason reason;
        if (last != std::string_view::npos && last + 1 < text.size()) {
            reason = text.substr(last + 1);
        }
        Orv::Core::MetaExtensions::SendResourceChangeEvent(_world, std::string(resourceId), amount, reason);
    }
    _cashedResources.clear();
}

} // namespace Orv::Battle
