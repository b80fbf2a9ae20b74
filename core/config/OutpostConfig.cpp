/*
 * Finds outpost records by id and reward data by exact level. GetEnemyReward ties the lookups
 * together, trying the defender's own list before the outpost's.
 */
#include "core/config/OutpostConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

const LevelRewardData* EnemyLevelReward::Get(int level) const
{
    if (!LevelData) {
        return nullptr;
    }
    return FindFirst(*LevelData, [level](const LevelRewardData& d) { return d.TargetLevel == level; });
}

const OutpostLevelData* OutpostConfig::GetLevelData(int level) const
{
    if (!DefaultData) {
        return nullptr;
    }
    return FindFirst(*DefaultData, [level](const OutpostLevelData& d) {
        // Entries without reward data have no level to compare and are passed over.
        return d.LevelRewardData && d.LevelRewardData->TargetLevel == level;
    });
}

const OutpostLevelData* OutpostConfig::GetNextOrClosestLevelData(int level) const
{
    if (const auto* data = GetLevelData(level)) {
        return data;
    }
    // Without an exact match the first entry is used, whatever its level; null means there are no
    // entries.
    return DefaultData && !DefaultData->empty() ? &DefaultData->front() : nullptr;
}

bool OutpostConfig::GetEnemyReward(const EnemyLevelReward& enemyLevelReward, int level,
                                   const std::vector<ResourceAmount>*& reward) const
{
    const LevelRewardData* r = enemyLevelReward.Get(level);
    // An own drop with an empty list counts as no drop, so the outpost's default replaces it.
    if (r == nullptr || r->Reward.empty()) {
        const auto* levelData = GetLevelData(level);
        r = levelData != nullptr ? levelData->LevelRewardData.get() : nullptr;
    }
    // Written on failure too: null if no record was found, or a pointer to an empty list.
    reward = r != nullptr ? &r->Reward : nullptr;
    return r != nullptr && !r->Reward.empty();
}

std::shared_ptr<OutpostConfig> OutpostHolderConfig::GetData(std::string_view id) const
{
    if (!_datas) {
        return nullptr;
    }
    return FindFirst(*_datas, [id](const OutpostConfig& o) { return o.OutpostId == id; });
}

} // namespace Orv::Core
