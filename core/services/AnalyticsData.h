#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace Orv::Core {

// The session figures that analytics events report; persisted under "analytics_data".
struct AnalyticsData {
    int PlayerLevel = 0;
    int PlayerMaxHp = 0;
    int PlayerCurrentHp = 0;
    int NexusCurrentHp = 0;
    int LevelNumber = 0;
    int TotalKills = 0;
    int TotalDeaths = 0;
    int CurrentLevelDeaths = 0;
    std::map<std::string, int> CapturedOutposts;
    int WaveStartNumber = 0;
    bool IsLevelStarted = false;

    // "current/max", for example "35/120".
    std::string PlayerHpRatio() const;

    // The stored and reported members; "PlayerHpRatio" is written from the others and never read.
    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit("PlayerLevel", PlayerLevel);
        visit("PlayerMaxHp", PlayerMaxHp);
        visit("PlayerCurrentHp", PlayerCurrentHp);
        visit("NexusCurrentHp", NexusCurrentHp);
        visit("LevelNumber", LevelNumber);
        visit("TotalKills", TotalKills);
        visit("TotalDeaths", TotalDeaths);
        visit("CurrentLevelDeaths", CurrentLevelDeaths);
        visit("CapturedOutposts", CapturedOutposts);
        visit("WaveStartNumber", WaveStartNumber);
        visit("IsLevelStarted", IsLevelStarted);
        visit.Fixed("PlayerHpRatio", PlayerHpRatio());
    }

    // Field names as members, then "PlayerHpRatio".
    nlohmann::ordered_json ToJson() const;
    // A record from stored text; nothing when the text is not a readable record. Missing members keep
    // their defaults and "PlayerHpRatio" is ignored.
    static std::optional<AnalyticsData> FromJson(std::string_view text);

    bool operator==(const AnalyticsData&) const = default;
};

} // namespace Orv::Core
