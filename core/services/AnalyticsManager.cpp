/*
 * Turns game happenings into named analytics events with JSON parameters. Gameplay events start
 * from CreateParams, which adds the common player and balance figures, then append their own
 * values and go through ReportEvent, where SDK failures are caught. The figures come from the
 * session record, which other code changes through Data(), and from IAnalyticsSources, so they
 * must be up to date before an event is sent. The constructor restores the record and the flags
 * from the preferences, Init starts the SDKs, and Save writes the record back.
 */
#include "core/services/AnalyticsManager.h"

#include "core/services/IAnalyticsSources.h"
#include "engine/prefs/Preferences.h"
#include "engine/core/Log.h"
#include "engine/services/IAnalyticsService.h"
#include "engine/services/IAttributionService.h"
#include "engine/services/ServiceKeys.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <variant>

namespace Orv::Core {

using namespace AnalyticsParams;

namespace {

// The first entry with the key wins; a resource that is not listed counts as 0.
int AmountOf(const std::vector<AnalyticsManager::KeyAmount>& resources, const std::string& key)
{
    for (const auto& [id, amount] : resources) {
        if (id == key) {
            return amount;
        }
    }
    return 0;
}

} // namespace

AnalyticsManager::AnalyticsManager(Engine::Prefs::Preferences& preferences, const IAnalyticsSources& sources,
                                   Engine::Services::IAnalyticsService& analytics,
                                   Engine::Services::IAttributionService& attribution,
                                   const Engine::Services::ServiceKeys& keys)
    : _preferences(preferences),
      _sources(sources),
      _analytics(analytics),
      _attribution(attribution),
      _applicationKey(keys.AnalyticsApplicationKey),
      _developerKey(keys.AttributionDeveloperKey)
{
    _isPayer = _preferences.GetInt(PayerKey, 0) > 0;
    // The presence of the key decides, not its value. The marker is saved at once, so a session
    // that ends abruptly is still not taken for a first start next time. The flag in memory stays
    // true until TechStep reports the loaded scene.
    _isFirstStart = !_preferences.HasKey(FirstStartKey);
    if (_isFirstStart) {
        _preferences.SetInt(FirstStartKey, 1);
        _preferences.Save();
    }
    if (_preferences.HasKey(AnalyticsDataKey)) {
        // get_if gives null instead of throwing when the stored value is not a text, and both that
        // case and unparsable text leave data empty for the branch below.
        const auto* stored = std::get_if<std::string>(_preferences.Find(AnalyticsDataKey));
        std::optional<AnalyticsData> data;
        if (stored != nullptr) {
            data = AnalyticsData::FromJson(*stored);
        }
        if (data) {
            _data = std::move(*data);
        } else {
            // The bad copy kept is the stored value itself, whatever its type, and it leaves the key, so it
            // is reported once.
            Engine::Core::Log::Error("Stored analytics figures are unreadable{}; kept aside under \"{}\" and restarted",
                                     stored == nullptr ? " (the stored value is not a text)" : "", UnreadableDataKey);
            _preferences.MoveValue(AnalyticsDataKey, UnreadableDataKey);
        }
    }
}

// Call this before TechStep reports scene_loaded, since that clears the first-start flag used
// here. Without an app set id both SDKs start with no user id from the game.
void AnalyticsManager::Init(std::string_view appSetId)
{
    Engine::Services::AnalyticsConfiguration configuration;
    configuration.ApplicationKey = _applicationKey;
    configuration.LocationTracking = false;
    // Only a real first start may count as a new installation; on later starts a first activation
    // is treated as an update.
    configuration.HandleFirstActivationAsUpdate = !_isFirstStart;
    // Five minutes.
    configuration.SessionTimeoutSeconds = 300;
    if (!appSetId.empty()) {
        configuration.UserProfileId = std::string(appSetId);
    }
    _analytics.Activate(configuration);

    _attribution.InitSdk(_developerKey, "");
    // Set between InitSdk and StartSdk so that the id is already known when the SDK starts.
    if (!appSetId.empty()) {
        _attribution.SetCustomerUserId(appSetId);
    }
    _attribution.StartSdk();
}

// Sends the hardware facts only during the first start, and only if called before the scene_loaded
// step clears the flag. The common gameplay figures are left out.
void AnalyticsManager::TrySendDeviceData()
{
    if (!_isFirstStart) {
        return;
    }
    const DeviceFacts device = _sources.Device();
    Params params = Params::object();
    params["ram"] = device.RamMegabytes;
    params["gpu_name"] = device.GpuName;
    params["cpu_name"] = device.CpuName;
    params["cpu_cores"] = device.CpuCores;
    params["cpu_freq"] = device.CpuFrequencyMhz;
    params["resolution"] = device.Resolution;
    params["density"] = fmt::format("{}", device.DensityDpi);
    ReportEvent("tech_data", params, false);
}

void AnalyticsManager::TechStep(AnalyticsParams::TechStep step)
{
    // scene_loaded is reported once per manager, so later scene loads send nothing; other steps
    // are reported on every call. The qualified parameter type is needed because the method has
    // the same name as the enum.
    const bool sceneLoaded = step == TechStep::scene_loaded;
    if (sceneLoaded) {
        if (_firstSceneWasLoaded) {
            return;
        }
        _firstSceneWasLoaded = true;
    }
    Params params = Params::object();
    // The step's numeric value and name joined, so a step with value 4 named "x" becomes "4_x".
    // Renumbering the enum changes what is reported.
    params["step_name"] = fmt::format("{}_{}", static_cast<int>(step), Name(step));
    params["first_start"] = _isFirstStart ? 1 : 0;
    ReportEvent("technical", params, true);
    // Cleared only after the report, so the loaded-scene event of a first start still carries
    // first_start 1 and the steps after it carry 0.
    if (sceneLoaded) {
        _isFirstStart = false;
    }
}

void AnalyticsManager::SendSessionStartEvent()
{
    ReportEvent("session_start", Params::object(), true);
}

void AnalyticsManager::SendTutorialEvent(std::string_view stepName)
{
    Params params = CreateParams();
    params["step_name"] = stepName;
    ReportEvent("tutorial", params, true);
}

void AnalyticsManager::SendSettingsPauseEvent(bool value)
{
    Params params = CreateParams();
    params["action"] = value ? "pause" : "resume";
    ReportEvent("settings", params, false);
}

void AnalyticsManager::SendTowerEvent(BuildingAction action, std::string_view towerId,
                                      const std::vector<ResourceAmount>& amount, std::string_view reasonId)
{
    Params params = CreateParams();
    params["action"] = Name(action);
    params["tower_id"] = towerId;
    // For take, only the first amount is sent, as a bare number: wood 30 gives "30", and an empty
    // list gives an empty text. Other actions send all pairs with their ids, such as
    // "wood:30/stone:5".
    if (action == BuildingAction::take) {
        params["value"] = amount.empty() ? std::string() : std::to_string(amount.front().Amount);
    } else {
        std::vector<KeyAmount> pairs;
        pairs.reserve(amount.size());
        for (const ResourceAmount& resource : amount) {
            pairs.emplace_back(resource.ResourceId, resource.Amount);
        }
        params["value"] = CortegeKeyAmountToString(pairs);
    }
    params["place_id"] = reasonId;
    ReportEvent("tower_action", params, false);
}

void AnalyticsManager::SendSoftCurrencyEvent(CurrencyCategory category, std::string_view targetId, int value)
{
    SendCurrencyEvent("soft_currency", category, targetId, value);
}

void AnalyticsManager::SendHardCurrencyEvent(CurrencyCategory category, std::string_view targetId, int value)
{
    SendCurrencyEvent("hard_currency", category, targetId, value);
}

// The currency id is itself the event name, so soft and hard currency arrive as two separate
// events with the same parameters. The value is passed on with its sign unchanged.
void AnalyticsManager::SendCurrencyEvent(std::string_view currencyId, CurrencyCategory category, std::string_view targetId,
                                         int value)
{
    Params params = CreateParams();
    params["action"] = Name(category);
    params["item_id"] = targetId;
    params["value"] = value;
    ReportEvent(currencyId, params, false);
}

void AnalyticsManager::SendWaveStartedEvent(WaveAnalyticsComponent wave)
{
    Params params = CreateParams();
    AppendWaveParams(params, wave);
    ReportEvent("stage_start", params, true);
}

void AnalyticsManager::SendWaveFinishedEvent(WaveAnalyticsComponent wave)
{
    Params params = CreateParams();
    AppendWaveParams(params, wave);
    params["kills"] = wave.EnemyKills;
    params["boss"] = wave.BossesKills;
    params["time"] = wave.WaveFinishTime - wave.WaveStartTime;
    params["shoots"] = wave.WaveShootsCount;
    params["result"] = wave.WasLost ? "lose" : "win";
    // The key is present after a win too, with an empty text, so the event has the same members
    // either way.
    params["lose_reason"] = wave.WasLost ? std::string(Name(wave.LoseReason)) : std::string();
    // Health lost over the wave: starting at 100 and finishing at 65 gives 35. The result is
    // negative if the health rose.
    params["nexus_dmg"] = wave.WaveStartNexusHp - wave.WaveFinishNexusHp;
    params["progress"] = ProgressPercent(wave.WaveProgress);
    params["soft"] = wave.WaveEarnedSoft;
    ReportEvent("stage_finish", params, true);
}

void AnalyticsManager::SendLevelStateEvent(bool isStarted)
{
    // Updates the session record as well as sending the event, so the next Save stores whether a
    // level is running.
    _data.IsLevelStarted = isStarted;
    Params params = CreateParams();
    params["location_name"] = _sources.ActualLevelId();
    ReportEvent(isStarted ? "level_start" : "level_finish", params, true);
}

void AnalyticsManager::SendBubbleExpandedEvent(int bubbleLevel)
{
    Params params = CreateParams();
    params["bubble_num"] = bubbleLevel;
    ReportEvent("bubble_expanded", params, true);
}

void AnalyticsManager::SendOutpostCaptureEvent(std::string_view outpostId, int enemiesCount)
{
    Params params = CreateParams();
    params["outpost_id"] = outpostId;
    params["enemies"] = enemiesCount;
    // Looked up with find so that reporting never adds an entry; an unknown outpost reports 0. The
    // count is not raised here, so the caller must update it before the call.
    const auto captured = _data.CapturedOutposts.find(std::string(outpostId));
    params["outpost_num"] = captured == _data.CapturedOutposts.end() ? 0 : captured->second;
    ReportEvent("outpost_done", params, false);
}

void AnalyticsManager::SendPlayerDeathEvent(bool waveInProgress)
{
    Params params = CreateParams();
    params["source"] = waveInProgress ? "stage" : "outpost";
    // Both death counters are only read here; whoever counts the death has to do so first for it
    // to be included.
    params["dead_num"] = _data.TotalDeaths;
    params["dead_lock_num"] = _data.CurrentLevelDeaths;
    ReportEvent("dead", params, true);
}

void AnalyticsManager::SendTeleportingToNexusEvent()
{
    ReportEvent("tp_nexus", CreateParams(), false);
}

void AnalyticsManager::SendLevelUpEvent(int newLevel)
{
    Params params = CreateParams();
    params["new_lvl"] = newLevel;
    ReportEvent("lvl_up", params, false);
}

// The enum is written with its namespace because inside this class the plain name means the
// method. AdSystem calls this before it shows or loads a video, then AdStarted when showing begins
// and AdWatch when the video ends.
void AnalyticsManager::AdAvailable(AdType type, AdPlacement placement, AnalyticsParams::AdAvailable result)
{
    Params params = CreateParams();
    AppendAdParams(params, type, placement, Name(result));
    ReportEvent("video_ads_available", params, false);
}

void AnalyticsManager::AdStarted(AdType type, AdPlacement placement, AdStartResult result)
{
    Params params = CreateParams();
    AppendAdParams(params, type, placement, Name(result));
    ReportEvent("video_ads_started", params, false);
}

void AnalyticsManager::AdWatch(AdType type, AdPlacement placement, AdWatchResult result)
{
    Params params = CreateParams();
    AppendAdParams(params, type, placement, Name(result));
    ReportEvent("video_ads_watch", params, false);
}

void AnalyticsManager::Payment(std::string_view inappId, std::string_view currency, double price, InAppType type)
{
    // Set before CreateParams so that the very event of the first payment already reports payer 1.
    // The stored flag makes later sessions start as payer.
    _isPayer = true;
    _preferences.SetInt(PayerKey, 1);
    Params params = CreateParams();
    params["inapp_id"] = inappId;
    params["currency"] = currency;
    // Sent as text in its shortest exact form, so 4.99 becomes "4.99" without rounding noise.
    params["price"] = fmt::format("{}", price);
    params["inapp_type"] = Name(type);
    ReportEvent("payment_succeed", params, false);
}

// Resets only what belongs to one level. Total kills and deaths, health values and the level
// number are kept.
void AnalyticsManager::InitDefaultLevelData()
{
    _data.PlayerLevel = 1;
    _data.CurrentLevelDeaths = 0;
    _data.CapturedOutposts.clear();
}

// Stores a snapshot of the figures; changes made after the call need another one. The constructor
// reads the same key on the next start.
void AnalyticsManager::Save()
{
    _preferences.SetString(AnalyticsDataKey, _data.ToJson().dump());
}

std::string AnalyticsManager::CortegeKeyAmountToString(const std::vector<KeyAmount>& pairs)
{
    std::string text;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The separator goes before every pair but the first, so there is none at the end. Ids are
        // not escaped, so one containing ':' or '/' would make the text ambiguous.
        if (i > 0) {
            text += '/';
        }
        text += pairs[i].first;
        text += ':';
        text += std::to_string(pairs[i].second);
    }
    return text;
}

int AnalyticsManager::ProgressPercent(float progress)
{
    // For example 0.125 gives 12.5 and becomes 12, while 0.375 gives 37.5 and becomes 38. The
    // value is not clamped, so a progress of 1.5 reports 150.
    const float percent = progress * 100.0f;
    // Converting NaN or infinity to int is undefined, so these report 0.
    if (!std::isfinite(percent)) {
        return 0;
    }
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return static_cast<int>(std::nearbyint(percent));
}

// Builds the common part of the gameplay events from the current state, so any change that an
// event should show must be made before this call. The JSON type keeps insertion order, which
// makes the order of the assignments the order in the sent text.
AnalyticsManager::Params AnalyticsManager::CreateParams() const
{
    // Fetched once so that the three balances below come from the same moment.
    const std::vector<KeyAmount> resources = _sources.Resources();
    Params params = Params::object();
    params["payer"] = _isPayer ? 1 : 0;
    params["playtime"] = _sources.FullActivityTime();
    params["level_number"] = _data.LevelNumber;
    params["stage_number"] = _sources.WavesPassed();
    params["hero_level"] = _data.PlayerLevel;
    params["hero_hp"] = _data.PlayerHpRatio();
    params["soft_balance"] = GetSoftCurrencyValue(resources);
    params["hard_balance"] = GetHardCurrencyValue(resources);
    params["tower_balance"] = GetTowersCurrencyValue(resources);
    params["nexus_hp"] = _data.NexusCurrentHp;
    params["all_kills"] = _data.TotalKills;
    return params;
}

void AnalyticsManager::ReportEvent(std::string_view name, const Params& params, bool flush)
{
    // Replacement keeps an event sendable when a caller's text is not valid UTF-8.
    const std::string text = params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A failing SDK never stops the game: the event is logged as lost and play goes on.
    try {
        // If this call throws, the flush is skipped too, and the catch below logs the event's name
        // and the error.
        _analytics.ReportEvent(name, text);
        if (flush) {
            _analytics.SendEventsBuffer();
        }
    } catch (const std::exception& error) {
        Engine::Core::Log::Error("Analytics event \"{}\" was not reported: {}", name, error.what());
    }
}

void AnalyticsManager::AppendAdParams(Params& params, AdType type, AdPlacement placement, std::string_view result) const
{
    params["ad_type"] = Name(type);
    params["placement"] = Name(placement);
    params["result"] = result;
    // The connection state at the time of the report, which may differ from the one when the ad
    // was requested.
    params["connection"] = _sources.IsConnected() ? 1 : 0;
}

void AnalyticsManager::AppendWaveParams(Params& params, const WaveAnalyticsComponent& wave) const
{
    params["stage_num"] = wave.CurrentWave;
    // Comes from the session record, unlike its neighbours, which come from the wave component.
    params["start_number"] = _data.WaveStartNumber;
    params["active_towers"] = CortegeKeyAmountToString(wave.TowersCount);
    params["stage_type"] = wave.IsBossWave ? "boss_stage" : "common_stage";
}

int AnalyticsManager::GetSoftCurrencyValue(const std::vector<KeyAmount>& resources) const
{
    return AmountOf(resources, _sources.SoftCurrencyKey());
}

int AnalyticsManager::GetHardCurrencyValue(const std::vector<KeyAmount>& resources) const
{
    return AmountOf(resources, _sources.HardCurrencyKey());
}

std::string AnalyticsManager::GetTowersCurrencyValue(const std::vector<KeyAmount>& resources) const
{
    const std::string mask = _sources.TowerCurrencyKeyMask();
    std::vector<KeyAmount> towers;
    for (const KeyAmount& resource : resources) {
        // The mask may occur anywhere in the id, not just at its start: with the mask "tower",
        // both "tower_ice" and "big_tower" match. The order of the resources is kept in the
        // resulting text.
        if (resource.first.find(mask) != std::string::npos) {
            towers.push_back(resource);
        }
    }
    return CortegeKeyAmountToString(towers);
}

} // namespace Orv::Core
