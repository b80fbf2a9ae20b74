/*
 * Describes outposts, their levels and defenders, and what they drop. A level's number is kept in
 * its LevelRewardData, so both outpost levels and defender drops are matched by TargetLevel and
 * not by list position. Lookups by level return pointers into these records, which must outlive
 * them.
 */
#pragma once

#include "core/config/Condition.h"
#include "core/config/ConfigJson.h"
#include "core/config/RecordFields.h"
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

    ORV_FIELDS(TargetLevel, Reward)
};

struct OutpostLevelData {
    std::vector<std::shared_ptr<Conditions::Condition>> Conditions;
    // Carries the level number as well as the default drop; when null, GetLevelData cannot find
    // this entry.
    std::shared_ptr<Orv::Core::LevelRewardData> LevelRewardData;
    // Separate from LevelRewardData's Reward, which is the list GetEnemyReward falls back to.
    std::vector<ResourceAmount> Rewards;

    std::string DisplayName() const
    {
        // Empty text stands for an entry with no level number.
        return LevelRewardData ? std::to_string(LevelRewardData->TargetLevel) : std::string();
    }
    ORV_FIELDS(Conditions, LevelRewardData, Rewards)
};

// One defender of an outpost.
struct EnemyLevelReward {
    std::string EnemyId;
    std::int32_t EnemyLevel = 1;
    // Absent and empty lists both make Get return null, which sends GetEnemyReward to the
    // outpost's default drop.
    std::optional<std::vector<LevelRewardData>> LevelData;

    [[nodiscard]] const LevelRewardData* Get(int level) const;
    std::string DisplayName() const { return EnemyId; }
    ORV_FIELDS(EnemyId, EnemyLevel, LevelData)
};

struct OutpostConfig {
    std::string OutpostId;
    // Order matters: the front entry answers GetNextOrClosestLevelData when no level matches.
    std::optional<std::vector<OutpostLevelData>> DefaultData;
    std::vector<EnemyLevelReward> EnemyData;

    [[nodiscard]] const OutpostLevelData* GetLevelData(int level) const;
    [[nodiscard]] const OutpostLevelData* GetNextOrClosestLevelData(int level) const;
    // The defender's own drop at that level, else the outpost level's default drop.
    bool GetEnemyReward(const EnemyLevelReward& enemyLevelReward, int level,
                        const std::vector<ResourceAmount>*& reward) const;

    ORV_FIELDS(OutpostId, DefaultData, EnemyData)
};

// The outposts of a level.
struct OutpostHolderConfig {
    // GetData returns null when this list is absent, just as it may for an id.
    std::optional<std::vector<std::shared_ptr<OutpostConfig>>> _datas;

    [[nodiscard]] std::shared_ptr<OutpostConfig> GetData(std::string_view id) const;
    ORV_FIELDS(_datas)
};

// Outpost templates and delays (global).
struct OutpostCommonConfig {
    std::string ProgressUiTemplate;
    std::string RewardChestTemplate;
    float DropSpawnDelay = 0.0F;
    float ChestDespawnDelay = 0.0F;

    ORV_FIELDS(ProgressUiTemplate, RewardChestTemplate, DropSpawnDelay, ChestDespawnDelay)
};

} // namespace Orv::Core
