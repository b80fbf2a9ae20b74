#pragma once

#include "core/config/EnemyLevelData.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

// The levels of one enemy kind, joined to its configuration by EnemyId.
struct EnemyTypeLevelData {
    std::string EnemyId;
    std::vector<std::shared_ptr<EnemyLevelData>> Levels;

    // First entry of that level; null when none.
    [[nodiscard]] const EnemyLevelData* GetLevel(int level) const;
    // The attributes of GetLevel(level) (null when no such level); throws when the enemy has no levels.
    [[nodiscard]] std::shared_ptr<CombatAttributes> GetCombatAttributes(int level) const;

    ORV_FIELDS(EnemyId, Levels)
    ORV_TABLE_RECORD(EnemyTypeLevelData)
};

} // namespace Orv::Core
