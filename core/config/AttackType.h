/*
 * Holds the configuration records for the ways of attacking, one class per AttackKind under a
 * common base. A record is read through Kinds, which picks the class by name or tag, and is then
 * handled as an AttackType whose Kind tells which class it is. The stored members differ per
 * class, while the two flags come from virtual methods and so depend on the class alone. A new
 * kind needs an enum value, a class and an entry in the TableKinds list at the end.
 */
#pragma once

#include "core/config/RecordKinds.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <string_view>

namespace Orv::Core {

// The values match the positions in the TableKinds list: Melee is 3 here and fourth there.
// Inserting a kind in the middle would shift the tags of those after it, so new ones go at the
// end.
enum class AttackKind { Explosion = 0, Capturing = 1, Cone = 2, Melee = 3, Projectile = 4, Square = 5, ProjectileBomb = 6 };

// How a fighter attacks. Data only: combat attaches the components that carry each kind out. The two flags
// are fixed per kind; the table carries them in every record, and readers throw them away.
class AttackType {
public:
    virtual ~AttackType() = default;
    virtual AttackKind Kind() const = 0;
    virtual std::string_view KindName() const = 0;
    // False unless a kind overrides it; MeleeAttackType is the one that does.
    virtual bool CheckDistanceWhenAttacked() const { return false; }
    // True unless a kind overrides it; ConeAttackType and ProjectileBombAttackType turn it off.
    virtual bool AllowRotationWhenAttacked() const { return true; }
    // The flags lead every kind's stored members.
    template <typename Visitor>
    void Fields(Visitor& visit)
    {
        // Both values come from virtual calls, so the base writes what the actual class answers: a
        // cone gives false and false, a melee attack true and true.
        visit.Fixed("CheckDistanceWhenAttacked", CheckDistanceWhenAttacked());
        visit.Fixed("AllowRotationWhenAttacked", AllowRotationWhenAttacked());
    }

    // By "$type" in configuration, tags 0 to 6 in the tables (TableKinds below); a null value reads as the
    // null marker.
    static const RecordKinds<AttackType>& Kinds();
    static std::shared_ptr<AttackType> ReadTagged(BinaryReader& reader) { return Kinds().ReadTagged(reader); }
};

class ExplosionAttackType : public AttackType {
public:
    float AttackDelay = 0;
    bool DieAfterExplosion = false;
    std::string ExplosionParticles;

    AttackKind Kind() const override { return AttackKind::Explosion; }
    std::string_view KindName() const override { return "ExplosionAttackType"; }
    // The macro takes member names explicitly, so a new stored member has to be added to this list
    // as well as declared.
    ORV_TABLE_RECORD(ExplosionAttackType)
    ORV_KIND_FIELDS(AttackType, AttackDelay, DieAfterExplosion, ExplosionParticles)
};

class CapturingAttackType : public AttackType {
public:
    AttackKind Kind() const override { return AttackKind::Capturing; }
    std::string_view KindName() const override { return "CapturingAttackType"; }
    // No stored members of its own: only the base's two flags go into the record.
    ORV_TABLE_RECORD(CapturingAttackType)
    ORV_KIND_FIELDS(AttackType)
};

class ConeAttackType : public AttackType {
public:
    float Width1 = 0;
    float Width2 = 0;
    float Length = 0;
    float Lifetime = 0;
    float TickDuration = 0;

    AttackKind Kind() const override { return AttackKind::Cone; }
    std::string_view KindName() const override { return "ConeAttackType"; }
    bool AllowRotationWhenAttacked() const override { return false; }
    ORV_TABLE_RECORD(ConeAttackType)
    ORV_KIND_FIELDS(AttackType, Width1, Width2, Length, Lifetime, TickDuration)
};

class MeleeAttackType : public AttackType {
public:
    AttackKind Kind() const override { return AttackKind::Melee; }
    std::string_view KindName() const override { return "MeleeAttackType"; }
    bool CheckDistanceWhenAttacked() const override { return true; }
    ORV_TABLE_RECORD(MeleeAttackType)
    ORV_KIND_FIELDS(AttackType)
};

class ProjectileAttackType : public AttackType {
public:
    std::string ProjectileId;
    // Starts at 1, unlike the other numbers here, which start at 0.
    std::int32_t Count = 1;
    float SpreadRadius = 0;
    bool HasGuaranteedAngle = false;
    float GuaranteedSpreadRadius = 0;

    AttackKind Kind() const override { return AttackKind::Projectile; }
    std::string_view KindName() const override { return "ProjectileAttackType"; }
    ORV_TABLE_RECORD(ProjectileAttackType)
    ORV_KIND_FIELDS(AttackType, ProjectileId, Count, SpreadRadius, HasGuaranteedAngle, GuaranteedSpreadRadius)
};

class SquareAttackType : public AttackType {
public:
    AttackKind Kind() const override { return AttackKind::Square; }
    std::string_view KindName() const override { return "SquareAttackType"; }
    ORV_TABLE_RECORD(SquareAttackType)
    ORV_KIND_FIELDS(AttackType)
};

// Derives from the projectile record, so a cast to ProjectileAttackType succeeds for a bomb too;
// code that must tell the two apart has to compare Kind.
class ProjectileBombAttackType : public ProjectileAttackType {
public:
    std::string ExplosionId;
    float DamageRadius = 0;

    AttackKind Kind() const override { return AttackKind::ProjectileBomb; }
    std::string_view KindName() const override { return "ProjectileBombAttackType"; }
    bool AllowRotationWhenAttacked() const override { return false; }
    // Names ProjectileAttackType as its base rather than AttackType, since the inherited
    // projectile members belong to this record too.
    ORV_TABLE_RECORD(ProjectileBombAttackType)
    ORV_KIND_FIELDS(ProjectileAttackType, ExplosionId, DamageRadius)
};

// The kinds the tables hold, in tag order.
template <>
struct TableKinds<AttackType> {
    using List = KindList<ExplosionAttackType, CapturingAttackType, ConeAttackType, MeleeAttackType,
                          ProjectileAttackType, SquareAttackType, ProjectileBombAttackType>;
};

} // namespace Orv::Core
