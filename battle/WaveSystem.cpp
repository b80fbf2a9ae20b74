/*
 * Drives a wave from its start event to its end through components on the level and portal
 * entities. StartWave validates the wave, marks the level with WaveInProgressComponent, gives each
 * listed portal an ActivePortalComponent and queues its first enemy behind a DelayComponent. Once
 * a portal has no delay left, HandlePortalSpawnProgress creates the spawn request and either
 * queues the next enemy or retires the portal. HandleWaveProgress ends the wave when neither
 * active portals nor living wave enemies remain. Saving of the player profile is blocked by event
 * at the start and allowed again on completion, natural or forced.
 */
#include "battle/WaveSystem.h"

#include "battle/ActivePortalComponent.h"
#include "battle/AiHelper.h"
#include "battle/EnemySpawnRequest.h"
#include "battle/ExternalGraphComponent.h"
#include "battle/FollowPathBehaviourComponent.h"
#include "battle/ForceStoppedFlag.h"
#include "battle/NavigationHelper.h"
#include "battle/NexusComponent.h"
#include "battle/PathDestinationComponent.h"
#include "battle/PathsContainer.h"
#include "battle/PortalComponent.h"
#include "battle/PortalViewComponent.h"
#include "battle/RewardsComponent.h"
#include "battle/SceneData.h"
#include "battle/WaveEnemyComponent.h"
#include "battle/WaveForceCompleteEvent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveLoseEvent.h"
#include "battle/WaveStartEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/profiles/AllowPlayerProfileSaveEvent.h"
#include "core/profiles/BlockPlayerProfileSaveEvent.h"
#include "core/profiles/ConditionChecker.h"
#include "core/profiles/ConditionComponent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/RefreshSpotAvailabilityEvent.h"
#include "core/world/WaveCompleteEvent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/PauseComponent.h"
#include "engine/core/Log.h"
#include "hero/LevelComponent.h"

#include <algorithm>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Core::LevelDataComponent;
using Orv::Ecs::EcsExtensions;

namespace {

// Looks a portal up in the wave by id; the first match wins. Null means the portal takes no part
// in this wave, which callers treat as a normal case.
const Orv::Core::WaveData* FindWaveData(const Orv::Core::WaveConfig& wave, const std::string& portalId)
{
    for (const auto& data : wave.Datas()) {
        if (data.PortalId == portalId) {
            return &data;
        }
    }
    return nullptr;
}

} // namespace

void WaveSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _waveStartEvent = &_world->GetFilter<Include<WaveStartEvent>>();
    _waveLoseEvent = &_world->GetFilter<Include<WaveLoseEvent>>();
    _waveForceCompleteEvent = &_world->GetFilter<Include<WaveForceCompleteEvent>>();
    _pauseFilter = &_world->GetFilter<Include<Orv::Ecs::PauseComponent>>();
    _levelDataFilter = &_world->GetFilter<Include<LevelDataComponent>>();
    _levelCompleteFilter = &_world->GetFilter<Include<Orv::Core::LevelCompleteComponent>>();
    // The level entity carries the in-progress mark, so this filter being empty is how Run knows
    // that no wave is running.
    _levelWaveInProgressFilter = &_world->GetFilter<Include<LevelDataComponent, WaveInProgressComponent>>();
    _portalsFilter = &_world->GetFilter<Include<PortalComponent, PortalViewComponent, Orv::Core::ConditionComponent>>();
    // An active portal drops out of this filter while it has a DelayComponent, which is what
    // spaces its spawns in time.
    _portalsWithoutDelayFilter = &_world->GetFilter<Include<PortalComponent, PortalViewComponent, ActivePortalComponent>,
                                                    Exclude<Orv::Ecs::DelayComponent>>();
    _activePortalsFilter = &_world->GetFilter<Include<PortalComponent, PortalViewComponent, ActivePortalComponent>>();
    // Spawn requests carry WaveEnemyComponent too, so an enemy counts as alive from the moment it
    // is requested.
    _enemyAliveFilter = &_world->GetFilter<Include<WaveEnemyComponent>, Exclude<Orv::Ecs::DeadComponent>>();
    _nexusFilter = &_world->GetFilter<Include<NexusComponent>>();
}

void WaveSystem::Run(SystemGroup&)
{
    // The code below calls First() on the level and Nexus filters, so both must hold an entity
    // before it is reached.
    if (!_levelCompleteFilter->IsEmpty() || _nexusFilter->IsEmpty() || _levelDataFilter->IsEmpty()) {
        return;
    }
    // A lost wave sends neither WaveCompleteEvent nor AllowPlayerProfileSaveEvent from here,
    // unlike the two ways of completing it.
    if (!_waveLoseEvent->IsEmpty()) {
        DisableActivePortals();
        AiHelper::StopAllAi(_world, true);
        StopWave();
        return;
    }
    // Comes before the pause check, as the loss does, so both take effect while the game is
    // paused.
    if (!_waveForceCompleteEvent->IsEmpty()) {
        DisableActivePortals();
        AiHelper::KillAllEnemies(_world);
        StopWave();
        EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(_world);
        EcsExtensions::SendEvent<Orv::Core::AllowPlayerProfileSaveEvent>(_world);
        return;
    }
    if (!_pauseFilter->IsEmpty()) {
        return;
    }
    // A start event is read just while no wave runs; during a wave it does not restart or skip
    // anything. A wave started here first reaches the progress steps on the next frame.
    if (_levelWaveInProgressFilter->IsEmpty()) {
        if (!_waveStartEvent->IsEmpty()) {
            const int index = _world->GetStore<WaveStartEvent>().Get(_waveStartEvent->First()).Index;
            StartWave(index);
        }
        return;
    }
    HandleWaveProgress();
    HandlePortalSpawnProgress(_levelDataFilter->First());
}

void WaveSystem::DropStartEvents()
{
    // Left in place, a rejected start would be seen again by the systems after this one (and by this one
    // next frame if the events outlived it).
    auto& events = _world->GetStore<WaveStartEvent>();
    for (const auto entity : *_waveStartEvent) {
        events.Remove(entity);
    }
}

void WaveSystem::StartWave(int index)
{
    const std::int32_t level = _levelDataFilter->First();
    auto& data = _world->GetStore<LevelDataComponent>().Get(level);
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* config = storage != nullptr ? storage->LevelConfig.get() : nullptr;
    // The value is a zero-based index as well as a count: with WavePassed 2 and event index -1,
    // Waves[2] starts, which is the third wave. An event index of 0 or more replaces it.
    const int wavePassed = index >= 0 ? index : data.WavePassed;
    const auto waveCount = config != nullptr ? static_cast<int>(config->Waves.size()) : 0;
    // The range is tested before the element is read, and a null config gives a count of 0, so it
    // is rejected by the same test.
    if (wavePassed < 0 || wavePassed >= waveCount || config->Waves[static_cast<std::size_t>(wavePassed)] == nullptr) {
        Engine::Core::Log::Error("[Wave start event]: There is not wave with index {} for level '{}'!", wavePassed,
                                 data.LevelId);
        DropStartEvents();
        return;
    }
    const auto& wave = *config->Waves[static_cast<std::size_t>(wavePassed)];
    auto& portals = _world->GetStore<PortalComponent>();
    const auto listed = [&](const std::string& id) { return FindWaveData(wave, id) != nullptr; };
    // Every listed portal must have its queue before anything starts.
    for (const auto portal : *_portalsFilter) {
        const auto& id = portals.Get(portal).Id;
        if (!listed(id)) {
            continue;
        }
        if (FindWaveData(wave, id)->PortalData.empty()) {
            Engine::Core::Log::Error("[Wave start event]: No portal spawn data initialized for portal '{}' in wave with index {}!",
                                     id, wavePassed);
            DropStartEvents();
            return;
        }
    }

    // Written after the checks, so a rejected index leaves the level's progress as it was.
    data.WavePassed = wavePassed;
    _world->GetStore<WaveInProgressComponent>().Add(level).SpawnedEnemies = 0;
    auto& views = _world->GetStore<PortalViewComponent>();
    auto& conditions = _world->GetStore<Orv::Core::ConditionComponent>();
    auto& active = _world->GetStore<ActivePortalComponent>();
    const auto* checker = _sharedData->ConditionChecker;
    // Visits unlisted portals as well: their visibility is refreshed from their conditions, though
    // they get no queue. A portal without conditions is shown; one with conditions stays hidden
    // when there is no checker.
    for (const auto portal : *_portalsFilter) {
        auto* view = views.Get(portal).View.Get();
        const auto& list = conditions.Get(portal).Conditions;
        if (view != nullptr) {
            view->SetVisible(list.empty() || (checker != nullptr && checker->FitsConditions(list)));
        }
        const auto& component = portals.Get(portal);
        const auto* entry = FindWaveData(wave, component.Id);
        if (entry == nullptr) {
            continue;
        }
        (active.Has(portal) ? active.Get(portal) : active.Add(portal)) = ActivePortalComponent{};
        if (view != nullptr) {
            view->SetEnabled(true);
        }
        // Must follow the reset of ActivePortalComponent, since the push reads SpawnOrder and
        // SpawnedCount from it. The first pass has made sure that the entry list is not empty.
        PushToSpawnQueue(*entry, portal, component.PathGraphIds);
    }
    EcsExtensions::SendEvent<Orv::Core::BlockPlayerProfileSaveEvent>(_world);
}

// Queues one enemy, not a whole entry: the portal's component holds the enemy to spawn when the
// delay runs out. For an entry with Count 3, the first push takes the enemy data and sets
// SpawnedCount to 1, the second sets 2, and the third reaches 3, moves SpawnOrder on and resets
// the counter. Each push is followed by one spawn, which makes three. SpawnOrder must be inside
// PortalData on entry; both callers see to that.
void WaveSystem::PushToSpawnQueue(const Orv::Core::WaveData& wavePortalData, std::int32_t portal,
                                  const std::vector<std::string>& pathGraphIds)
{
    auto& active = _world->GetStore<ActivePortalComponent>().Get(portal);
    const auto& entry = wavePortalData.PortalData[static_cast<std::size_t>(active.SpawnOrder)];
    if (entry.Count == 0) {
        Engine::Core::Log::Error("[Portal Spawn]: Enemies count for portal '{}' is zero. Queue will move on.",
                                 wavePortalData.PortalId);
        active.SpawnOrder += 1;
        active.SpawnedCount = 0;
        // The wait of a skipped entry spawns nothing.
        active.EnemyId.clear();
    } else {
        // A zero counter marks the first enemy of an entry. The later ones reuse the id, level and
        // reward kept in the component.
        if (active.SpawnedCount == 0) {
            active.EnemyId = entry.EnemyId;
            active.Level = entry.EnemyLevel;
            active.Reward = entry.Reward.value_or(std::vector<Orv::Core::ResourceAmount>{});
        }
        active.SpawnedCount += 1;
        // The queued enemy stays in the component although SpawnOrder may already point past the
        // last entry, so its spawn is still due.
        if (active.SpawnedCount >= entry.Count) {
            active.SpawnOrder += 1;
            active.SpawnedCount = 0;
        }
        // An entry's own path replaces the portal's graphs. The mask is set on each push, so an
        // override does not carry over to the next entry.
        if (entry.OverridedPathId.has_value() && !entry.OverridedPathId->empty()) {
            const auto* paths = _sharedData->SceneData != nullptr ? _sharedData->SceneData->PathsContainer() : nullptr;
            if (paths == nullptr) {
                throw std::runtime_error("[Portal Init] There isn't path '" + *entry.OverridedPathId + "' in PathContainer!");
            }
            const auto ids = paths->GetPathGraphIds(*entry.OverridedPathId);
            active.PathGraphMask = NavigationHelper::GetFromNames(ids);
        } else {
            active.PathGraphMask = NavigationHelper::GetFromNames(pathGraphIds);
        }
    }
    // Set for a skipped entry too. The delay comes before the spawn, so even the first enemy of a
    // wave waits for its entry's Delay.
    EcsExtensions::GetOrAddComponent<Orv::Ecs::DelayComponent>(portal, _world).TimeLeft = entry.Delay;
}

void WaveSystem::HandleWaveProgress()
{
    // Both tests are needed: a portal waiting out its delay may have no enemy alive yet, and the
    // last enemies may outlive the last portal.
    if (_activePortalsFilter->IsEmpty() && _enemyAliveFilter->IsEmpty()) {
        StopWave();
        EcsExtensions::SendEvent<Orv::Core::WaveCompleteEvent>(_world);
        EcsExtensions::SendEvent<Orv::Core::AllowPlayerProfileSaveEvent>(_world);
    }
}

void WaveSystem::HandlePortalSpawnProgress(std::int32_t level)
{
    // The flag on the level holds back new spawns, while HandleWaveProgress still runs and can end
    // the wave.
    if (_world->GetStore<ForceStoppedFlag>().Has(level)) {
        return;
    }
    auto& transforms = _world->GetStore<Orv::Ecs::TransformComponent>();
    const std::int32_t nexus = _nexusFilter->First();
    auto* nexusTransform = transforms.Has(nexus) ? transforms.Get(nexus).Transform.Get() : nullptr;
    const auto* config = _sharedData->GlobalConfigStorage->LevelConfig.get();
    if (nexusTransform == nullptr || config == nullptr) {
        // The enemies walk to the Nexus's view: the portals wait for it.
        return;
    }
    const auto& wave = Orv::Core::WorldExtension::GetCurrentWaveConfig(_world, *config, *_levelDataFilter);
    const int waveNumber = Orv::Core::WorldExtension::GetCurrentWaveNumber(_world, *_levelDataFilter);
    auto& portals = _world->GetStore<PortalComponent>();
    auto& active = _world->GetStore<ActivePortalComponent>();
    for (const auto portal : *_portalsWithoutDelayFilter) {
        const auto& component = portals.Get(portal);
        auto& queue = active.Get(portal);
        auto* pivot = component.SpawnPivot.Get();
        // A skipped entry has an empty id and spawns nothing, but the queue still moves on below.
        // The same holds for a portal whose pivot is gone.
        if (!queue.EnemyId.empty() && pivot != nullptr) {
            const std::int32_t request = _world->NewEntity();
            auto& spawn = _world->GetStore<EnemySpawnRequest>().Add(request);
            spawn.Id = queue.EnemyId;
            spawn.Position = pivot->Position();
            spawn.Rotation = pivot->Rotation();
            spawn.DefaultBehaviour = std::make_shared<FollowPathBehaviourComponent>();
            _world->GetStore<ExternalGraphComponent>().Add(request).GraphMask = queue.PathGraphMask;
            // Put on the request itself: when this is the portal's last enemy the portal is
            // retired below, and without the mark the wave could look finished before the enemy
            // appears.
            _world->GetStore<WaveEnemyComponent>().Add(request);
            _world->GetStore<PathDestinationComponent>().Add(request).DestinationTransform.Reset(nexusTransform);
            // An entry without a reward falls back to the wave's default.
            _world->GetStore<RewardsComponent>().Add(request).Resources =
                !queue.Reward.empty() ? queue.Reward : wave.DefaultEnemyReward;
            // A level of 0 or less in the entry means the enemy takes the current wave number as
            // its level.
            _world->GetStore<Orv::Hero::LevelComponent>().Add(request).Value = queue.Level > 0 ? queue.Level : waveNumber;
            Orv::Core::WorldExtension::PlayParticleEffect(_world, Orv::Core::EffectType::BunkerSpawn,
                                                         pivot->Position() + glm::vec3(0.0f, 1.0f, 0.0f),
                                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
            _world->GetStore<WaveInProgressComponent>().Get(level).SpawnedEnemies += 1;
        }
        // Decided after the spawn, because SpawnOrder has already moved on. With two entries it
        // reads 2 once the last enemy was queued, and the portal retires after spawning it.
        const auto* entry = FindWaveData(wave, component.Id);
        if (entry != nullptr && queue.SpawnOrder < static_cast<int>(entry->PortalData.size())) {
            PushToSpawnQueue(*entry, portal, component.PathGraphIds);
        } else {
            DisablePortal(portal);
        }
    }
}

// Common end of a lost, forced or completed wave. Removing the mark lets Run accept the next start
// event; the caller sends the events that tell these outcomes apart.
void WaveSystem::StopWave()
{
    const std::int32_t level = _levelDataFilter->First();
    _world->GetStore<WaveInProgressComponent>().Remove(level);
    EcsExtensions::SendEvent<Orv::Core::RefreshSpotAvailabilityEvent>(_world);
}

// Takes the portal out of the active filters, which HandleWaveProgress relies on to see that its
// queue is done. The portal must have a PortalViewComponent, though the view in it may be gone.
void WaveSystem::DisablePortal(std::int32_t portal)
{
    _world->GetStore<ActivePortalComponent>().Remove(portal);
    if (auto* view = _world->GetStore<PortalViewComponent>().Get(portal).View.Get(); view != nullptr) {
        view->SetEnabled(false);
    }
}

void WaveSystem::DisableActivePortals()
{
    for (const auto portal : *_activePortalsFilter) {
        DisablePortal(portal);
    }
}

} // namespace Orv::Battle
