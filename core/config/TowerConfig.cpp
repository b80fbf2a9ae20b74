/*
 * Finds tower and nexus settings by tower type or by level number. A level is matched with the
 * Level value stored in the entry, not with its place in the list, so lists may have gaps or start
 * anywhere.
 */
#include "core/config/TowerConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

std::shared_ptr<TowerTypeConfig> TowerHolderConfig::GetTowerTypeData(std::string_view type) const
{
    return FindFirst(TowerDatas, [type](const TowerTypeConfig& t) { return IsKind(t.Type, type); });
}

const TowerLevelData* TowerTypeLevelData::GetLevel(int level) const
{
    return FindFirst(Levels, [level](const TowerLevelData& l) { return l.Level == level; });
}

const TowerTypeLevelData* TowerLevelsConfig::GetTowerData(std::string_view type) const
{
    return FindFirst(Levels, [type](const TowerTypeLevelData& t) { return IsKind(t.Type, type); });
}

const NexusLevelData* NexusLevelsConfig::GetLevel(int level) const
{
    return FindFirst(Levels, [level](const NexusLevelData& l) { return l.Level == level; });
}

} // namespace Orv::Core
