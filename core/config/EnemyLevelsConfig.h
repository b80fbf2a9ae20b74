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
    static constexpr int MemberCount = 2;

    // One entry per enemy id, in order of first appearance in the sheet; null only in a table written
    // after a failed parse.
    std::optional<std::vector<std::shared_ptr<EnemyTypeLevelData>>> Levels;
    // Fallback stats of an enemy missing from the table; the sheet tool leaves it empty.
    std::shared_ptr<CombatAttributes> DefaultAttributes;

    // Never null: an unknown id logs an error and yields a fresh one-level entry with the default stats.
    std::shared_ptr<EnemyTypeLevelData> GetData(std::string_view id) const;

    void Write(BinaryWriter& writer) const;
    std::vector<std::uint8_t> Encode() const;
    static std::shared_ptr<EnemyLevelsConfig> Read(BinaryReader& reader);
    // The whole file: one table; bytes after it are ignored. Throws BinaryError on malformed data.
    static std::shared_ptr<EnemyLevelsConfig> Decode(std::span<const std::uint8_t> bytes);
};

} // namespace Orv::Core
