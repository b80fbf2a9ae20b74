/*
 * Writes and reads the combat stats as a binary object: a header with the member count, then the
 * members in a fixed order without names. Both directions must therefore list the same members in
 * the same order, and MemberCount must change with them.
 */
#include "core/config/CombatAttributes.h"

namespace Orv::Core {

void CombatAttributes::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    writer.WriteInt32(AttackDamage);
    writer.WriteFloat(CritChance);
    writer.WriteFloat(CritDamage);
    writer.WriteFloat(AttackDistance);
    writer.WriteFloat(Cooldown);
    writer.WriteInt32(Health);
    writer.WriteInt32(Armor);
    writer.WriteFloat(Speed);
}

void CombatAttributes::Write(BinaryWriter& writer, const CombatAttributes* value)
{
    // A null record is written as a null marker in place of the header, which Read hands back as a
    // null pointer.
    if (value == nullptr) {
        writer.WriteNull();
    } else {
        value->Write(writer);
    }
}

std::shared_ptr<CombatAttributes> CombatAttributes::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("CombatAttributes", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = std::make_shared<CombatAttributes>();
    MemberReader members(reader, *count);
    members.Int(record->AttackDamage);
    members.Float(record->CritChance);
    members.Float(record->CritDamage);
    members.Float(record->AttackDistance);
    members.Float(record->Cooldown);
    members.Int(record->Health);
    members.Int(record->Armor);
    members.Float(record->Speed);
    return record;
}

} // namespace Orv::Core
