#pragma once

#include "core/config/BinaryUnion.h"
#include "core/config/ConfigJson.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <string_view>

namespace Orv::Core {

enum class AttackKind { Explosion = 0, Capturing = 1, Cone = 2, Melee = 3, Projectile = 4, Square = 5, ProjectileBomb = 6 };

// How a fighter attacks. Data only: combat attaches the components that carry each kind out. The two flags
// are fixed per kind; the table carries them in every record, and readers throw them away.
class AttackType {
public:
    virtual ~AttackType() = default;
    virtual AttackKind Kind() const = 0;
    virtual std::string_view KindName() const = 0;
    virtual bool CheckDistanceWhenAttacked() const { return false; }
    virtual bool AllowRotationWhenAttacked() const { return true; }
    virtual void Write(BinaryWriter& writer) const = 0;

    // The flags lead every kind's stored members.
    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        visit.Fixed("CheckDistanceWhenAttacked", CheckDistanceWhenAttacked());
        visit.Fixed("AllowRotationWhenAttacked", AllowRotationWhenAttacked());
    }

    // Tags 0 to 6 in the tables; a null value reads and writes as the null marker.
    static const BinaryUnion<AttackType>& Union();
    // {"$type": kind name, members...}
    static std::shared_ptr<AttackType> FromJson(const JsonValue& value);
    static std::shared_ptr<AttackType> ReadTagged(BinaryReader& reader) { return Union().Read(reader); }
    static void WriteTagged(BinaryWriter& writer, const AttackType* value) { Union().Write(writer, value); }

protected:
    void WriteFlags(BinaryWriter& writer) const
    {
        writer.WriteBool(CheckDistanceWhenAttacked());
        writer.WriteBool(AllowRotationWhenAttacked());
    }
};

class ExplosionAttackType : public AttackType {
public:
    static constexpr int MemberCount = 5;
    float AttackDelay = 0;
    bool DieAfterExplosion = false;
    std::string ExplosionParticles;

    AttackKind Kind() const override { return AttackKind::Explosion; }
    std::string_view KindName() const override { return "ExplosionAttackType"; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<ExplosionAttackType> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(AttackType, AttackDelay, DieAfterExplosion, ExplosionParticles)
};

class CapturingAttackType : public AttackType {
public:
    static constexpr int MemberCount = 2;
    AttackKind Kind() const override { return AttackKind::Capturing; }
    std::string_view KindName() const override { return "CapturingAttackType"; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<CapturingAttackType> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(AttackType)
};

class ConeAttackType : public AttackType {
public:
    static constexpr int MemberCount = 7;
    float Width1 = 0;
    float Width2 = 0;
    float Length = 0;
    float Lifetime = 0;
    float TickDuration = 0;

    AttackKind Kind() const override { return AttackKind::Cone; }
    std::string_view KindName() const override { return "ConeAttackType"; }
    bool AllowRotationWhenAttacked() const override { return false; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<ConeAttackType> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(AttackType, Width1, Width2, Length, Lifetime, TickDuration)
};

class MeleeAttackType : public AttackType {
public:
    static constexpr int MemberCount = 2;
    AttackKind Kind() const override { return AttackKind::Melee; }
    std::string_view KindName() const override { return "MeleeAttackType"; }
    bool CheckDistanceWhenAttacked() const override { return true; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<MeleeAttackType> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(AttackType)
};

class ProjectileAttackType : public AttackType {
public:
    static constexpr int MemberCount = 7;
    std::string ProjectileId;
    std::int32_t Count = 1;
    float SpreadRadius = 0;
    bool HasGuaranteedAngle = false;
    float GuaranteedSpreadRadius = 0;

    AttackKind Kind() const override { return AttackKind::Projectile; }
    std::string_view KindName() const override { return "ProjectileAttackType"; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<ProjectileAttackType> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(AttackType, ProjectileId, Count, SpreadRadius, HasGuaranteedAngle, GuaranteedSpreadRadius)

protected:
    void WriteProjectileMembers(BinaryWriter& writer) const;
    void ReadProjectileMembers(MemberReader& members);
};

class SquareAttackType : public AttackType {
public:
    static constexpr int MemberCount = 2;
    AttackKind Kind() const override { return AttackKind::Square; }
    std::string_view KindName() const override { return "SquareAttackType"; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<SquareAttackType> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(AttackType)
};

class ProjectileBombAttackType : public ProjectileAttackType {
public:
    static constexpr int MemberCount = 9;
    std::string ExplosionId;
    float DamageRadius = 0;

    AttackKind Kind() const override { return AttackKind::ProjectileBomb; }
    std::string_view KindName() const override { return "ProjectileBombAttackType"; }
    bool AllowRotationWhenAttacked() const override { return false; }
    void Write(BinaryWriter& writer) const override;
    static std::shared_ptr<ProjectileBombAttackType> Read(BinaryReader& reader);
    ORV_KIND_FIELDS(ProjectileAttackType, ExplosionId, DamageRadius)
};

} // namespace Orv::Core
