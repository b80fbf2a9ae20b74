#pragma once

#include "core/config/EnemyTypeLevelData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Orv::Core {

// The enemy level table ("enemies.txt"), decoded once at start-up and never changed afterwards.
struct EnemyLevelsConfig {
    // One entry per enemy id, in order of first appearance in the sheet; null only in a table written
    // after a failed parse.
    std::optional<std::vector<std::shared_ptr<EnemyTypeLevelData>>> Levels;
    // Fallback stats of an enemy missing from the table; the sheet tool leaves it empty.
    std::shared_ptr<CombatAttributes> DefaultAttributes;

    // Never null: an unknown id logs an error and yields a fresh one-level entry with the default stats.
    [[nodiscard]] std::shared_ptr<EnemyTypeLevelData> GetData(std::string_view id) const;
    // Every level row must carry an attack type, since the enemy spawn attaches it unconditionally; the
    // tagged form can hold a null one. Raises std::runtime_error naming the enemy and its level otherwise.
    void RequireAttackTypes() const;

    ORV_FIELDS(Levels, DefaultAttributes)
    ORV_TABLE_RECORD(EnemyLevelsConfig)
};

} // namespace Orv::Core
