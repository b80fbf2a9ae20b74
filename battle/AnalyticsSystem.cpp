/*
 * Turns battle events into calls on AnalyticsManager and keeps the counters those calls report.
 * Init caches the filters and creates one entity that holds the current wave's statistics. With a
 * manager present, Run first reports completed levels; then, unless the level is complete,
 * ReportFrame updates the counters, reports resources and buildings, and only after that starts or
 * finishes a wave. That order matters, because StartWave clears the wave counters and FinishWave
 * sends them. Wave starts and ends, the level start and outpost captures also save through the
 * manager.
 */
#include "battle/AnalyticsSystem.h"

#include "battle/BossEnemyComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/NexusComponent.h"
#include "battle/OnLevelCompletedEvent.h"
#include "battle/OnLevelStartedRequest.h"
#include "battle/OnWaveUiUpdateEvent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveLoseEvent.h"
#include "battle/WaveStartEvent.h"
#include "buildings/BubbleComponent.h"
#include "buildings/BuildEvent.h"
#include "buildings/CrystalicTowerComponent.h"
#include "buildings/OnBubbleExpandedEvent.h"
#include "buildings/OnBuildingRemovedEvent.h"
#include "buildings/OnBuildingUpgradedEvent.h"
#include "buildings/OnOutpostCapturedEvent.h"
#include "buildings/OutpostComponent.h"
#include "buildings/SubzeroTowerComponent.h"
#include "buildings/TeslaTowerComponent.h"
#include "combat/HealthComponent.h"
#include "combat/OnHealthChangedEvent.h"
#include "core/config/Content.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/config/LevelHolderConfig.h"
#include "core/config/Price.h"
#include "core/profiles/ReasonComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/IAnalyticsSources.h"
#include "core/services/SharedData.h"
#include "core/services/WaveAnalyticsComponent.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "core/world/WorldExtension.h"
#include "ecs/shared/OnDeathEvent.h"
#include "engine/ecs/SystemGroup.h"
#include "hero/LevelComponent.h"
#include "hero/OnAfterTeleportingEvent.h"
#include "hero/OnLevelUpEvent.h"
#include "hero/OnPlayerAttackedEvent.h"
#include "hero/PlayerComponent.h"

#include <cmath>
#include <string>
#include <string_view>

namespace Orv::Battle {

using namespace Engine::Ecs;
using namespace Orv::Core::AnalyticsParams;
using Orv::Core::AnalyticsManager;
using Orv::Core::WaveAnalyticsComponent;

namespace {

// Health is fractional; analytics reports it whole, halves to the even neighbour.
int RoundHealth(float value)
{
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

std::string RemoveAll(std::string text, std::string_view part)
{
    // The search resumes where the erased piece began, so text that moved up into its place is
    // examined too. The part must not be empty, since an empty one is found at once each time and
    // the loop would not end.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

std::string TowerId(std::string_view name)
{
    // Drops the type name's suffix for the report: "TeslaTowerComponent" becomes "TeslaTower".
    return RemoveAll(std::string(name), "Component");
}

} // namespace

void AnalyticsSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _levelComplete = &_world->GetFilter<Include<Orv::Core::LevelCompleteComponent>>();
    _levelCompleted = &_world->GetFilter<Include<OnLevelCompletedEvent>>();
    _levelStarted = &_world->GetFilter<Include<OnLevelStartedRequest>>();
    _level = &_world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    _waveInProgress = &_world->GetFilter<Include<Orv::Core::LevelDataComponent, WaveInProgressComponent>>();
    _waveStart = &_world->GetFilter<Include<WaveStartEvent>>();
    _waveComplete = &_world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>();
    _waveLose = &_world->GetFilter<Include<WaveLoseEvent>>();
    _waveUiUpdate = &_world->GetFilter<Include<OnWaveUiUpdateEvent>>();
    _enemyDeath = &_world->GetFilter<Include<EnemyComponent, Orv::Ecs::OnDeathEvent>>();
    _playerDeath = &_world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Ecs::OnDeathEvent>>();
    _playerLevelUp =
        &_world->GetFilter<Include<Orv::Hero::PlayerComponent, Orv::Hero::LevelComponent, Orv::Hero::OnLevelUpEvent>>();
    _playerHealth = &_world->GetFilter<
        Include<Orv::Hero::PlayerComponent, Orv::Combat::HealthComponent, Orv::Combat::OnHealthChangedEvent>>();
    _nexusHealth =
        &_world->GetFilter<Include<NexusComponent, Orv::Combat::HealthComponent, Orv::Combat::OnHealthChangedEvent>>();
    _playerAttacked = &_world->GetFilter<Include<Orv::Hero::OnPlayerAttackedEvent>>();
    _resourceChange = &_world->GetFilter<Include<Orv::Core::ResourceChangeEvent>>();
    _build = &_world->GetFilter<Include<Orv::Buildings::BuildEvent>>();
    _buildingRemoved = &_world->GetFilter<Include<Orv::Buildings::OnBuildingRemovedEvent>>();
    _nexusUpgraded = &_world->GetFilter<Include<NexusComponent, Orv::Buildings::OnBuildingUpgradedEvent>>();
    _teleported = &_world->GetFilter<Include<Orv::Hero::OnAfterTeleportingEvent>>();
    _crystalicTowers = &_world->GetFilter<Include<Orv::Buildings::CrystalicTowerComponent>>();
    _subzeroTowers = &_world->GetFilter<Include<Orv::Buildings::SubzeroTowerComponent>>();
    _teslaTowers = &_world->GetFilter<Include<Orv::Buildings::TeslaTowerComponent>>();
    _bubbleExpanded = &_world->GetFilter<
        Include<Orv::Buildings::BubbleComponent, Orv::Hero::LevelComponent, Orv::Buildings::OnBubbleExpandedEvent>>();
    _outpostCaptured =
        &_world->GetFilter<Include<Orv::Buildings::OutpostComponent, Orv::Buildings::OnOutpostCapturedEvent>>();

    // Created before the manager test below, so the wave record exists even if the manager is set
    // only later; ReportFrame, StartWave and FinishWave fetch it without a check.
    _waveEntity = _world->NewEntity();
    _world->GetStore<WaveAnalyticsComponent>().Add(_waveEntity);

    AnalyticsManager* manager = Manager();
    if (manager == nullptr) {
        return;
    }
    // A manager was found, so _sharedData is known to be set here.
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* holder = storage != nullptr ? storage->LevelHolderConfig.get() : nullptr;
    // An id outside the level order counts as index -1, so the level number reads 0.
    const int index = holder != nullptr ? holder->GetLevelIndex(manager->Sources().ActualLevelId()) : -1;
    // Levels are reported from 1: index 0 becomes level 1.
    manager->Data().LevelNumber = index + 1;
}

AnalyticsManager* AnalyticsSystem::Manager() const
{
    // Looked up again on each run instead of being cached, so a manager that is set or cleared
    // later is noticed.
    return _sharedData != nullptr ? _sharedData->AnalyticsManager : nullptr;
}

void AnalyticsSystem::Run(SystemGroup&)
{
    AnalyticsManager* manager = Manager();
    if (manager == nullptr) {
        return;
    }
    // Has to come before the test below, which ends the run once the level is complete and would
    // swallow this report.
    for ([[maybe_unused]] const std::int32_t level : *_levelCompleted) {
        manager->SendLevelStateEvent(false);
    }
    if (!_levelComplete->IsEmpty()) {
        return;
    }
    ReportFrame(*manager);
}

// Gathers the frame's changes before it handles wave starts and ends. A kill in the frame that
// completes a wave therefore still counts for that wave, while one in the frame that starts a wave
// is cleared from the wave's count and stays only in TotalKills.
void AnalyticsSystem::ReportFrame(AnalyticsManager& manager)
{
    Orv::Core::AnalyticsData& data = manager.Data();
    WaveAnalyticsComponent& wave = _world->GetStore<WaveAnalyticsComponent>().Get(_waveEntity);
    auto& levels = _world->GetStore<Orv::Hero::LevelComponent>();
    auto& healths = _world->GetStore<Orv::Combat::HealthComponent>();

    for (const std::int32_t hero : *_playerLevelUp) {
        data.PlayerLevel = levels.Get(hero).Value;
        manager.SendLevelUpEvent(data.PlayerLevel);
    }
    auto& bosses = _world->GetStore<BossEnemyComponent>();
    for (const std::int32_t enemy : *_enemyDeath) {
        ++wave.EnemyKills;
        // A boss raises both counts, so BossesKills is a part of EnemyKills and not an addition to
        // it.
        if (bosses.Has(enemy)) {
            ++wave.BossesKills;
        }
        ++data.TotalKills;
    }
    for (const std::int32_t hero : *_playerHealth) {
        const auto& health = healths.Get(hero);
        data.PlayerCurrentHp = RoundHealth(health.Value);
        data.PlayerMaxHp = RoundHealth(health.MaxValue);
        // Stays set from the first health event on; the level start below waits for this flag and
        // the nexus one.
        _wasPlayerHealthInited = true;
    }
    // Adds the number of attack events present in this run, one for each attack.
    wave.WaveShootsCount += _playerAttacked->GetEntitiesCount();
    for ([[maybe_unused]] const std::int32_t hero : *_playerDeath) {
        ++data.TotalDeaths;
        ++data.CurrentLevelDeaths;
        // The argument tells whether the hero died during a wave or between waves.
        manager.SendPlayerDeathEvent(!_waveInProgress->IsEmpty());
    }
    for (const std::int32_t nexus : *_nexusHealth) {
        data.NexusCurrentHp = RoundHealth(healths.Get(nexus).Value);
        _wasNexusHealthInited = true;
    }
    auto& uiUpdates = _world->GetStore<OnWaveUiUpdateEvent>();
    for (const std::int32_t update : *_waveUiUpdate) {
        // If several updates arrive in one run, the last one walked wins.
        wave.WaveProgress = uiUpdates.Get(update).Progress;
    }
    // Runs before the wave handling, so soft currency earned in the finishing frame is included in
    // that wave's total.
    ReportResources(manager);
    ReportBuildings(manager);

    if (!_waveStart->IsEmpty()) {
        StartWave(manager);
    }
    if (!_waveComplete->IsEmpty()) {
        FinishWave(manager, false, LoseReason::unknown);
        // Cleared only after the finish was sent. A loss leaves the number alone, so it counts
        // tries: after two lost tries the third start raises it to 3, and after a win the next
        // start raises it to 1.
        data.WaveStartNumber = 0;
        manager.Save();
    }
    if (!_waveLose->IsEmpty()) {
        // One loss is reported even if several events are present; the first one gives the reason.
        FinishWave(manager, true, _world->GetStore<WaveLoseEvent>().Get(_waveLose->First()).LoseReason);
        manager.Save();
    }
    // Until both healths have been seen the request stays alive and is tested again in later runs,
    // so the level start is not sent with health values that were never filled in.
    if (_wasPlayerHealthInited && _wasNexusHealthInited && !_levelStarted->IsEmpty()) {
        // Consumed even when the level already counts as started, or it would come up again in
        // each run.
        _world->DeleteEntity(_levelStarted->First());
        if (!data.IsLevelStarted) {
            // The defaults have to be set before the start is sent and saved.
            manager.InitDefaultLevelData();
            manager.SendLevelStateEvent(true);
            manager.Save();
        }
    }
    for (const std::int32_t bubble : *_bubbleExpanded) {
        manager.SendBubbleExpandedEvent(levels.Get(bubble).Value);
    }
    auto& outposts = _world->GetStore<Orv::Buildings::OutpostComponent>();
    for (const std::int32_t entity : *_outpostCaptured) {
        const auto& outpost = outposts.Get(entity);
        ++data.CapturedOutposts[outpost.Id];
        manager.SendOutpostCaptureEvent(outpost.Id, outpost.TotalEnemiesCount);
        manager.Save();
    }
    for ([[maybe_unused]] const std::int32_t recall : *_teleported) {
        manager.SendTeleportingToNexusEvent();
    }
}

void AnalyticsSystem::ReportResources(AnalyticsManager& manager)
{
    const Orv::Core::IAnalyticsSources& sources = manager.Sources();
    const std::string softKey = sources.SoftCurrencyKey();
    const std::string hardKey = sources.HardCurrencyKey();
    const std::string towerMask = sources.TowerCurrencyKeyMask();
    WaveAnalyticsComponent& wave = _world->GetStore<WaveAnalyticsComponent>().Get(_waveEntity);
    auto& changes = _world->GetStore<Orv::Core::ResourceChangeEvent>();
    auto& reasons = _world->GetStore<Orv::Core::ReasonComponent>();
    for (const std::int32_t entity : *_resourceChange) {
        const auto& change = changes.Get(entity);
        const std::string reason =
            reasons.Has(entity) ? reasons.Get(entity).Value : std::string(Orv::Core::AnalyticsParams::Name(CurrencyChangeReason::unknown));
        // A change of zero counts as income. The sign is kept in the reported amount: a Diff of
        // -50 is sent as outcome with -50.
        const CurrencyCategory category = change.Diff < 0 ? CurrencyCategory::outcome : CurrencyCategory::income;
        if (change.ResourceId == softKey) {
            manager.SendSoftCurrencyEvent(category, reason, change.Diff);
            // Only gains count as earned, so spending 50 after earning 80 leaves WaveEarnedSoft at
            // 80.
            if (change.Diff > 0) {
                wave.WaveEarnedSoft += change.Diff;
            }
        }
        if (change.ResourceId == hardKey) {
            manager.SendHardCurrencyEvent(category, reason, change.Diff);
        }
        // An empty mask would match every resource; no tower currency is configured then.
        if (change.Diff >= 0 && !towerMask.empty() && change.ResourceId.find(towerMask) != std::string::npos) {
            // The id is shortened for the tower's name, while the amount keeps the full resource
            // id.
            manager.SendTowerEvent(BuildingAction::take, RemoveAll(change.ResourceId, "Resource"),
                                   {Orv::Core::ResourceAmount{change.ResourceId, change.Diff}}, reason);
        }
    }
}

void AnalyticsSystem::ReportBuildings(AnalyticsManager& manager)
{
    auto& builds = _world->GetStore<Orv::Buildings::BuildEvent>();
    for (const std::int32_t entity : *_build) {
        const auto& build = builds.Get(entity);
        std::string towerId;
        std::vector<Orv::Core::ResourceAmount> amounts;
        if (build.UpgradeItem != nullptr) {
            // The cast gives null for a missing item as well as for content that is not a
            // building. The build is then still reported, with an empty tower id.
            const auto* content = dynamic_cast<const Orv::Core::BuildingContent*>(build.UpgradeItem->Item.get());
            if (content != nullptr && content->Type != nullptr) {
                towerId = TowerId(content->Type->TypeName);
            }
            // Read apart from the content test, so the price is reported even when the tower id
            // could not be found.
            if (build.UpgradeItem->Price != nullptr) {
                amounts = build.UpgradeItem->Price->ResourceAmounts;
            }
        }
        manager.SendTowerEvent(BuildingAction::build, towerId, amounts, "spot_" + std::to_string(build.SpotId));
    }
    auto& removals = _world->GetStore<Orv::Buildings::OnBuildingRemovedEvent>();
    for (const std::int32_t entity : *_buildingRemoved) {
        const auto& removed = removals.Get(entity);
        manager.SendTowerEvent(BuildingAction::remove, TowerId(removed.BuildingId), removed.Price,
                               "spot_" + std::to_string(removed.SpotId));
    }
    auto& upgrades = _world->GetStore<Orv::Buildings::OnBuildingUpgradedEvent>();
    // The filter asks for NexusComponent, so upgrades of other buildings are not reported here.
    for (const std::int32_t entity : *_nexusUpgraded) {
        const auto& upgraded = upgrades.Get(entity);
        manager.SendTowerEvent(BuildingAction::upgrade, TowerId(upgraded.BuildingId), upgraded.Price, upgraded.SpotId);
    }
}

bool AnalyticsSystem::IsBossWave() const
{
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* config = storage != nullptr ? storage->LevelConfig.get() : nullptr;
    // Without a level entity there is no current wave to look up, so the answer is false before
    // the lookup is tried.
    if (config == nullptr || _level->IsEmpty()) {
        return false;
    }
    try {
        // Only WaveIndexError is caught; other exceptions go on to the caller.
        return Orv::Core::WorldExtension::GetCurrentWaveConfig(_world, *config, *_level).IsBossWave;
    } catch (const Orv::Core::WaveIndexError&) {
        // A start past the level's waves is the wave system's fault to report; the start is still counted.
        return false;
    }
}

void AnalyticsSystem::StartWave(AnalyticsManager& manager)
{
    Orv::Core::AnalyticsData& data = manager.Data();
    WaveAnalyticsComponent& wave = _world->GetStore<WaveAnalyticsComponent>().Get(_waveEntity);
    // Waves are numbered from 1: with 4 waves passed, the one starting is wave 5.
    wave.CurrentWave = manager.Sources().WavesPassed() + 1;
    wave.IsBossWave = IsBossWave();
    // A snapshot taken at the start; towers built or removed during the wave do not change it. The
    // keys are the full type names, without the shortening done by TowerId.
    wave.TowersCount = {{"CrystalicTowerComponent", _crystalicTowers->GetEntitiesCount()},
                        {"SubzeroTowerComponent", _subzeroTowers->GetEntitiesCount()},
                        {"TeslaTowerComponent", _teslaTowers->GetEntitiesCount()}};
    wave.WaveProgress = 0.0f;
    wave.EnemyKills = 0;
    wave.BossesKills = 0;
    wave.WaveShootsCount = 0;
    wave.WaveEarnedSoft = 0;
    // Start and finish are read from the same activity clock, so their difference is the length of
    // the wave.
    wave.WaveStartTime = manager.Sources().FullActivityTime();
    // ReportFrame has already taken in this frame's nexus health, so the value is current.
    wave.WaveStartNexusHp = data.NexusCurrentHp;
    // Raised before the send, so the first try is already counted as 1 when the event goes out.
    ++data.WaveStartNumber;
    manager.SendWaveStartedEvent(wave);
    manager.Save();
}

void AnalyticsSystem::FinishWave(AnalyticsManager& manager, bool lost, LoseReason reason)
{
    WaveAnalyticsComponent& wave = _world->GetStore<WaveAnalyticsComponent>().Get(_waveEntity);
    wave.WaveFinishTime = manager.Sources().FullActivityTime();
    wave.WasLost = lost;
    wave.LoseReason = reason;
    wave.WaveFinishNexusHp = manager.Data().NexusCurrentHp;
    // A win counts as full progress even if the last UI update was below 1. A loss keeps the last
    // value, so a wave lost at 0.6 is reported with 0.6.
    if (!lost) {
        wave.WaveProgress = 1.0f;
    }
    // The counters are not cleared here; they keep growing between waves until the next StartWave
    // resets them.
    manager.SendWaveFinishedEvent(wave);
}

} // namespace Orv::Battle
