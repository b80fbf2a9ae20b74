#include "core/services/AnalyticsData.h"

#include <fmt/format.h>

#include <limits>

namespace Orv::Core {

namespace {

bool ReadInt(const nlohmann::json& record, const char* name, int& field)
{
    const auto found = record.find(name);
    if (found == record.end()) {
        return true;
    }
    if (!found->is_number_integer()) {
        return false;
    }
    // Read through the signed form only what fits it: 18446744073709551615 must not come back as -1.
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    const auto value = found->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    field = static_cast<int>(value);
    return true;
}

} // namespace

std::string AnalyticsData::PlayerHpRatio() const
{
    return fmt::format("{}/{}", PlayerCurrentHp, PlayerMaxHp);
}

nlohmann::ordered_json AnalyticsData::ToJson() const
{
    nlohmann::ordered_json record;
    record["PlayerLevel"] = PlayerLevel;
    record["PlayerMaxHp"] = PlayerMaxHp;
    record["PlayerCurrentHp"] = PlayerCurrentHp;
    record["NexusCurrentHp"] = NexusCurrentHp;
    record["LevelNumber"] = LevelNumber;
    record["TotalKills"] = TotalKills;
    record["TotalDeaths"] = TotalDeaths;
    record["CurrentLevelDeaths"] = CurrentLevelDeaths;
    record["CapturedOutposts"] = nlohmann::ordered_json::object();
    for (const auto& [id, count] : CapturedOutposts) {
        record["CapturedOutposts"][id] = count;
    }
    record["WaveStartNumber"] = WaveStartNumber;
    record["IsLevelStarted"] = IsLevelStarted;
    record["PlayerHpRatio"] = PlayerHpRatio();
    return record;
}

std::optional<AnalyticsData> AnalyticsData::FromJson(std::string_view text)
{
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        return std::nullopt;
    }
    AnalyticsData data;
    const bool numbersRead = ReadInt(record, "PlayerLevel", data.PlayerLevel) &&
                             ReadInt(record, "PlayerMaxHp", data.PlayerMaxHp) &&
                             ReadInt(record, "PlayerCurrentHp", data.PlayerCurrentHp) &&
                             ReadInt(record, "NexusCurrentHp", data.NexusCurrentHp) &&
                             ReadInt(record, "LevelNumber", data.LevelNumber) &&
                             ReadInt(record, "TotalKills", data.TotalKills) &&
                             ReadInt(record, "TotalDeaths", data.TotalDeaths) &&
                             ReadInt(record, "CurrentLevelDeaths", data.CurrentLevelDeaths) &&
                             ReadInt(record, "WaveStartNumber", data.WaveStartNumber);
    if (!numbersRead) {
        return std::nullopt;
    }
    if (const auto started = record.find("IsLevelStarted"); started != record.end()) {
        if (!started->is_boolean()) {
            return std::nullopt;
        }
        data.IsLevelStarted = started->get<bool>();
    }
    if (const auto outposts = record.find("CapturedOutposts"); outposts != record.end() && !outposts->is_null()) {
        if (!outposts->is_object()) {
            return std::nullopt;
        }
        for (const auto& [id, count] : outposts->items()) {
            int value = 0;
            nlohmann::json one{{"v", count}};
            if (!ReadInt(one, "v", value)) {
                return std::nullopt;
            }
            data.CapturedOutposts[id] = value;
        }
    }
    return data;
}

} // namespace Orv::Core
