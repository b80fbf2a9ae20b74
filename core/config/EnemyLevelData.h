#pragma once

#include "core/config/AttackType.h"
#include "core/config/CombatAttributes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

// One level of one enemy kind in the enemy level table.
struct EnemyLevelData {
    std::int32_t Level = 0;
    std::shared_ptr<CombatAttributes> Attributes;
    std::vector<std::string> Buffs;
    std::shared_ptr<AttackType> Attack;

    ORV_FIELDS(Level, Attributes, Buffs, Attack)
    ORV_TABLE_RECORD(EnemyLevelData)
};

} // namespace Orv::Core
