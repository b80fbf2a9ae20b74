#include "core/config/AttackType.h"

namespace Orv::Core {

const BinaryUnion<AttackType>& AttackType::Union()
{
    static const BinaryUnion<AttackType> instance = [] {
        BinaryUnion<AttackType> u("AttackType");
        u.Register<ExplosionAttackType>(0);
        u.Register<CapturingAttackType>(1);
        u.Register<ConeAttackType>(2);
        u.Register<MeleeAttackType>(3);
        u.Register<ProjectileAttackType>(4);
        u.Register<SquareAttackType>(5);
        u.Register<ProjectileBombAttackType>(6);
        return u;
    }();
    return instance;
}

namespace {

// A record read from the table starts from zero values, not from the constructed defaults.
template <typename T>
std::shared_ptr<T> ZeroedRecord()
{
    auto record = std::make_shared<T>();
    if constexpr (std::is_base_of_v<ProjectileAttackType, T>) {
        record->Count = 0;
    }
    return record;
}

template <typename T>
std::shared_ptr<T> ReadFlagsOnly(BinaryReader& reader, std::string_view name)
{
    auto count = reader.ReadObjectHeader(name, T::MemberCount);
    if (!count) {
        return nullptr;
    }
    MemberReader members(reader, *count);
    members.SkipBool();
    members.SkipBool();
    return std::make_shared<T>();
}

} // namespace

void ExplosionAttackType::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    WriteFlags(writer);
    writer.WriteFloat(AttackDelay);
    writer.WriteBool(DieAfterExplosion);
    writer.WriteString(ExplosionParticles);
}

std::shared_ptr<ExplosionAttackType> ExplosionAttackType::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("ExplosionAttackType", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = ZeroedRecord<ExplosionAttackType>();
    MemberReader members(reader, *count);
    members.SkipBool();
    members.SkipBool();
    members.Float(record->AttackDelay);
    members.Bool(record->DieAfterExplosion);
    members.String(record->ExplosionParticles);
    return record;
}

void CapturingAttackType::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    WriteFlags(writer);
}

std::shared_ptr<CapturingAttackType> CapturingAttackType::Read(BinaryReader& reader)
{
    return ReadFlagsOnly<CapturingAttackType>(reader, "CapturingAttackType");
}

void ConeAttackType::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    WriteFlags(writer);
    writer.WriteFloat(Width1);
    writer.WriteFloat(Width2);
    writer.WriteFloat(Length);
    writer.WriteFloat(Lifetime);
    writer.WriteFloat(TickDuration);
}

std::shared_ptr<ConeAttackType> ConeAttackType::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("ConeAttackType", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = ZeroedRecord<ConeAttackType>();
    MemberReader members(reader, *count);
    members.SkipBool();
    members.SkipBool();
    members.Float(record->Width1);
    members.Float(record->Width2);
    members.Float(record->Length);
    members.Float(record->Lifetime);
    members.Float(record->TickDuration);
    return record;
}

void MeleeAttackType::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    WriteFlags(writer);
}

std::shared_ptr<MeleeAttackType> MeleeAttackType::Read(BinaryReader& reader)
{
    return ReadFlagsOnly<MeleeAttackType>(reader, "MeleeAttackType");
}

void ProjectileAttackType::WriteProjectileMembers(BinaryWriter& writer) const
{
    WriteFlags(writer);
    writer.WriteString(ProjectileId);
    writer.WriteInt32(Count);
    writer.WriteFloat(SpreadRadius);
    writer.WriteBool(HasGuaranteedAngle);
    writer.WriteFloat(GuaranteedSpreadRadius);
}

void ProjectileAttackType::ReadProjectileMembers(MemberReader& members)
{
    members.SkipBool();
    members.SkipBool();
    members.String(ProjectileId);
    members.Int(Count);
    members.Float(SpreadRadius);
    members.Bool(HasGuaranteedAngle);
    members.Float(GuaranteedSpreadRadius);
}

void ProjectileAttackType::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    WriteProjectileMembers(writer);
}

std::shared_ptr<ProjectileAttackType> ProjectileAttackType::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("ProjectileAttackType", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = ZeroedRecord<ProjectileAttackType>();
    MemberReader members(reader, *count);
    record->ReadProjectileMembers(members);
    return record;
}

void SquareAttackType::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    WriteFlags(writer);
}

std::shared_ptr<SquareAttackType> SquareAttackType::Read(BinaryReader& reader)
{
    return ReadFlagsOnly<SquareAttackType>(reader, "SquareAttackType");
}

void ProjectileBombAttackType::Write(BinaryWriter& writer) const
{
    writer.WriteObjectHeader(MemberCount);
    WriteProjectileMembers(writer);
    writer.WriteString(ExplosionId);
    writer.WriteFloat(DamageRadius);
}

std::shared_ptr<ProjectileBombAttackType> ProjectileBombAttackType::Read(BinaryReader& reader)
{
    auto count = reader.ReadObjectHeader("ProjectileBombAttackType", MemberCount);
    if (!count) {
        return nullptr;
    }
    auto record = ZeroedRecord<ProjectileBombAttackType>();
    MemberReader members(reader, *count);
    record->ReadProjectileMembers(members);
    members.String(record->ExplosionId);
    members.Float(record->DamageRadius);
    return record;
}

} // namespace Orv::Core
