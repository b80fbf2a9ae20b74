#pragma once

#include "core/config/BinaryReader.h"
#include "core/config/BinaryWriter.h"

#include <cstdint>
#include <memory>

namespace Orv::Core {

// The eight combat stats of one enemy level; -1 marks a stat nobody set.
struct CombatAttributes {
    static constexpr int MemberCount = 8;

    std::int32_t AttackDamage = -1;
    float CritChance = -1.0F;
    float CritDamage = -1.0F;
    float AttackDistance = -1.0F;
    float Cooldown = -1.0F;
    std::int32_t Health = -1;
    std::int32_t Armor = -1;
    float Speed = -1.0F;

    void Write(BinaryWriter& writer) const;
    static void Write(BinaryWriter& writer, const CombatAttributes* value);
    static std::shared_ptr<CombatAttributes> Read(BinaryReader& reader);
};

} // namespace Orv::Core
