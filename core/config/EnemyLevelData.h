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
    static constexpr int MemberCount = 4;

    std::int32_t Level = 0;
    std::shared_ptr<CombatAttributes> Attributes;
    std::vector<std::string> Buffs;
    std::shared_ptr<AttackType> Attack;

    void Write(BinaryWriter& writer) const;
    static std::shared_ptr<EnemyLevelData> Read(BinaryReader& reader);
};

} // namespace Orv::Core
