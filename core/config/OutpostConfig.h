#pragma once

#include "core/config/Condition.h"
#include "core/config/ConfigJson.h"
#include "core/config/ResourceAmount.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

struct LevelRewardData {
    std::int32_t TargetLevel = 0;
    std::vector<ResourceAmount> Reward;

    void ReadJson(JsonObject& json)
    {
        json.Field("TargetLevel", TargetLevel);
        json.Field("Reward", Reward);
    }
};

struct OutpostLevelData {
    std::vector<std::shared_ptr<Conditions::Condition>> Conditions;
    std::shared_ptr<Orv::Core::LevelRewardData> LevelRewardData;
    std::vector<ResourceAmount> Rewards;

    std::string DisplayName() const
    {
        return LevelRewardData ? std::to_string(LevelRewardData->TargetLevel) : std::string();
    }
    void ReadJson(JsonObject& json)
    {
        json.Field("Conditions", Conditions);
        json.Field("LevelRewardData", LevelRewardData);
        json.Field("Rewards", Rewards);
    }
};

// One defender of an outpost.
struct EnemyLevelReward {
    std::string EnemyId;
    std::int32_t EnemyLevel = 1;
    std::optional<std::vector<LevelRewardData>> LevelData;

    const LevelRewardData* Get(int level) const;
    std::string DisplayName() const { return EnemyId; }
    void ReadJson(JsonObject& json)
    {
        json.Field("EnemyId", EnemyId);
        json.Field("EnemyLevel", EnemyLevel);
        json.Field("LevelData", LevelData);
    }
};

struct OutpostConfig {
    std::string OutpostId;
    std::optional<std::vector<OutpostLevelData>> DefaultData;
    std::vector<EnemyLevelReward> EnemyData;

    const OutpostLevelData* GetLevelData(int level) const;
    const OutpostLevelData* GetNextOrClosestLevelData(int level) const;
    // The defender's own drop at that level, else the outpost level's default drop.
    bool GetEnemyReward(const EnemyLevelReward& enemyLevelReward, int level,
                        const std::vector<ResourceAmount>*& reward) const;

    void ReadJson(JsonObject& json)
    {
        json.Field("OutpostId", OutpostId);
        json.Field("DefaultData", DefaultData);
        json.Field("EnemyData", EnemyData);
    }
};

// The outposts of a level.
struct OutpostHolderConfig {
    std::optional<std::vector<std::shared_ptr<OutpostConfig>>> _datas;

    std::shared_ptr<OutpostConfig> GetData(std::string_view id) const;
    void ReadJson(JsonObject& json) { json.Field("_datas", _datas); }
};

// Outpost templates and delays (global).
struct OutpostCommonConfig {
    std::string ProgressUiTemplate;
    std::string RewardChestTemplate;
    float DropSpawnDelay = 0.0F;
    float ChestDespawnDelay = 0.0F;

    void ReadJson(JsonObject& json)
    {
        json.Field("ProgressUiTemplate", ProgressUiTemplate);
        json.Field("RewardChestTemplate", RewardChestTemplate);
        json.Field("DropSpawnDelay", DropSpawnDelay);
        json.Field("ChestDespawnDelay", ChestDespawnDelay);
    }
};

} // namespace Orv::Core
