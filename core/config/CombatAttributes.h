#pragma once

#include "core/config/TableRecord.h"

#include <cstdint>
#include <memory>

namespace Orv::Core {

// The eight combat stats of one enemy level; -1 marks a stat nobody set.
struct CombatAttributes {
    std::int32_t AttackDamage = -1;
    float CritChance = -1.0F;
    float CritDamage = -1.0F;
    float AttackDistance = -1.0F;
    float Cooldown = -1.0F;
    std::int32_t Health = -1;
    std::int32_t Armor = -1;
    float Speed = -1.0F;

    ORV_FIELDS(AttackDamage, CritChance, CritDamage, AttackDistance, Cooldown, Health, Armor, Speed)
    ORV_TABLE_RECORD(CombatAttributes)
};

} // namespace Orv::Core
