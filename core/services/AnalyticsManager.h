#pragma once

#include "core/config/ResourceAmount.h"
#include "core/services/AnalyticsData.h"
#include "core/services/AnalyticsParams.h"
#include "core/services/WaveAnalyticsComponent.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Prefs {
class Preferences;
}

namespace Engine::Services {
class IAnalyticsService;
class IAttributionService;
struct ServiceKeys;
} // namespace Engine::Services

namespace Orv::Core {

class IAnalyticsSources;

// The single sender of analytics events, one operation per event. Each builds its parameters in a
// fixed order, writes them as one JSON object and hands name and text to the analytics SDK, flushing
// its buffer after the events that must not wait. Also starts the analytics and attribution SDKs and
// keeps the payer flag, the first-start marker and the session figures.
class AnalyticsManager {
public:
    static constexpr std::string_view AnalyticsDataKey = "analytics_data";
    static constexpr std::string_view PayerKey = "payer";
    static constexpr std::string_view FirstStartKey = "first_start";
    // An unreadable stored record is moved here before the figures start again from zero.
    static constexpr std::string_view UnreadableDataKey = "analytics_data_unreadable";

    using KeyAmount = std::pair<std::string, int>;

    AnalyticsManager(Engine::Prefs::Preferences& preferences, const IAnalyticsSources& sources,
                     Engine::Services::IAnalyticsService& analytics, Engine::Services::IAttributionService& attribution,
                     const Engine::Services::ServiceKeys& keys);

    void Init(std::string_view appSetId);
    void TrySendDeviceData();
    void TechStep(AnalyticsParams::TechStep step);
    void SendSessionStartEvent();
    void SendTutorialEvent(std::string_view stepName);
    void SendSettingsPauseEvent(bool value);
    void SendTowerEvent(AnalyticsParams::BuildingAction action, std::string_view towerId,
                        const std::vector<ResourceAmount>& amount, std::string_view reasonId);
    void SendSoftCurrencyEvent(AnalyticsParams::CurrencyCategory category, std::string_view targetId, int value);
    void SendHardCurrencyEvent(AnalyticsParams::CurrencyCategory category, std::string_view targetId, int value);
    void SendCurrencyEvent(std::string_view currencyId, AnalyticsParams::CurrencyCategory category,
                           std::string_view targetId, int value);
    void SendWaveStartedEvent(WaveAnalyticsComponent wave);
    void SendWaveFinishedEvent(WaveAnalyticsComponent wave);
    void SendLevelStateEvent(bool isStarted);
    void SendBubbleExpandedEvent(int bubbleLevel);
    void SendOutpostCaptureEvent(std::string_view outpostId, int enemiesCount);
    void SendPlayerDeathEvent(bool waveInProgress);
    void SendTeleportingToNexusEvent();
    void SendLevelUpEvent(int newLevel);
    void AdAvailable(AnalyticsParams::AdType type, AnalyticsParams::AdPlacement placement,
                     AnalyticsParams::AdAvailable result);
    void AdStarted(AnalyticsParams::AdType type, AnalyticsParams::AdPlacement placement,
                   AnalyticsParams::AdStartResult result);
    void AdWatch(AnalyticsParams::AdType type, AnalyticsParams::AdPlacement placement,
                 AnalyticsParams::AdWatchResult result);
    void Payment(std::string_view inappId, std::string_view currency, double price, AnalyticsParams::InAppType type);
    void InitDefaultLevelData();
    void Save();

    // The figures of other services that the battle's analytics reads as well.
    const IAnalyticsSources& Sources() const { return _sources; }
    AnalyticsData& Data() { return _data; }
    const AnalyticsData& Data() const { return _data; }
    bool IsPayer() const { return _isPayer; }
    bool IsFirstStart() const { return _isFirstStart; }

    // Pairs as "key:amount" joined by "/"; empty for none.
    static std::string CortegeKeyAmountToString(const std::vector<KeyAmount>& pairs);
    // Wave progress 0..1 as a whole percentage, halves to the even neighbour.
    static int ProgressPercent(float progress);

private:
    using Params = nlohmann::ordered_json;

    Engine::Prefs::Preferences& _preferences;
    const IAnalyticsSources& _sources;
    Engine::Services::IAnalyticsService& _analytics;
    Engine::Services::IAttributionService& _attribution;
    std::string _applicationKey;
    std::string _developerKey;
    bool _isPayer = false;
    bool _isFirstStart = false;
    bool _firstSceneWasLoaded = false;
    AnalyticsData _data;

    Params CreateParams() const;
    void ReportEvent(std::string_view name, const Params& params, bool flush);
    void AppendAdParams(Params& params, AnalyticsParams::AdType type, AnalyticsParams::AdPlacement placement,
                        std::string_view result) const;
    void AppendWaveParams(Params& params, const WaveAnalyticsComponent& wave) const;
    int GetSoftCurrencyValue(const std::vector<KeyAmount>& resources) const;
    int GetHardCurrencyValue(const std::vector<KeyAmount>& resources) const;
    std::string GetTowersCurrencyValue(const std::vector<KeyAmount>& resources) const;
};

} // namespace Orv::Core
