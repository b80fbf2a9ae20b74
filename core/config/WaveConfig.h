#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/ResourceAmount.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orv::Core {

// One entry of a portal's spawn queue.
struct PortalSpawnData {
    std::int32_t Count = 1;
    float Delay = 1.0F;
    std::string EnemyId;
    // 0 or less: the running wave's number, counted from 1.
    std::int32_t EnemyLevel = 0;
    // Null: the wave's DefaultEnemyReward.
    std::optional<std::vector<ResourceAmount>> Reward;
    std::optional<std::string> OverridedPathId;

    std::string DisplayName() const;
    void ReadJson(JsonObject& json)
    {
        json.Field("Count", Count);
        json.Field("Delay", Delay);
        json.Field("EnemyId", EnemyId);
        json.Field("EnemyLevel", EnemyLevel);
        json.Field("Reward", Reward);
        json.Field("OverridedPathId", OverridedPathId);
    }
};

// What one portal spawns in a wave.
struct WaveData {
    std::string PortalId;
    std::vector<PortalSpawnData> PortalData;

    std::string DisplayName() const { return PortalId; }
    void ReadJson(JsonObject& json)
    {
        json.Field("PortalId", PortalId);
        json.Field("PortalData", PortalData);
    }
};

struct WaveConfig {
    bool IsBossWave = false;
    std::vector<ResourceAmount> DefaultEnemyReward;
    std::vector<ResourceAmount> WaveCompleteReward;
    std::vector<WaveData> _datas;

    const std::vector<WaveData>& Datas() const { return _datas; }
    void ReadJson(JsonObject& json)
    {
        json.Field("IsBossWave", IsBossWave);
        json.Field("DefaultEnemyReward", DefaultEnemyReward);
        json.Field("WaveCompleteReward", WaveCompleteReward);
        json.Field("_datas", _datas);
    }
};

} // namespace Orv::Core
