#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/RecordFields.h"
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
    ORV_FIELDS(Count, Delay, EnemyId, EnemyLevel, Reward, OverridedPathId)
};

// What one portal spawns in a wave.
struct WaveData {
    std::string PortalId;
    std::vector<PortalSpawnData> PortalData;

    std::string DisplayName() const { return PortalId; }
    ORV_FIELDS(PortalId, PortalData)
};

struct WaveConfig {
    bool IsBossWave = false;
    std::vector<ResourceAmount> DefaultEnemyReward;
    std::vector<ResourceAmount> WaveCompleteReward;
    std::vector<WaveData> _datas;

    const std::vector<WaveData>& Datas() const { return _datas; }
    ORV_FIELDS(IsBossWave, DefaultEnemyReward, WaveCompleteReward, _datas)
};

} // namespace Orv::Core
