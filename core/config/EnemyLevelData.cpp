/*
 * Writes and reads one enemy level as a counted record whose members are identified by position
 * alone. Write and Read must therefore keep the same order: level, attributes, buffs, attack.
 */
#include "core/config/EnemyLevelData.h"

namespace Orv::Core {

void EnemyLevelData::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteInt32(Level);
    CombatAttributes::Write(writer, Attributes.get());
    writer.WriteStringArray(Buffs);
    AttackType::WriteTagged(writer, Attack.get());
}

std::shared_ptr<EnemyLevelData> EnemyLevelData::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("EnemyLevelData", MemberCount);
    // No count means the record itself was stored as null.
    if (!count) {
        return nullptr;
    }
    auto record = std::make_shared<EnemyLevelData>();
    MemberReader members(reader, *count);
    members.Int(record->Level);
    members(record->Attributes, [](BinaryReader& r) { return CombatAttributes::Read(r); });
    members.Strings(record->Buffs);
    // The tagged form goes with WriteTagged, so the two calls must change together.
    members(record->Attack, [](BinaryReader& r) { return AttackType::ReadTagged(r); });
    return record;
}

} // namespace Orv::Core
