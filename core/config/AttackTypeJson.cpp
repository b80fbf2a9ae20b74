#include "core/config/AttackType.h"

namespace Orv::Core {

std::shared_ptr<AttackType> AttackType::FromJson(const JsonValue& value)
{
    static const JsonKinds<AttackType> kinds = [] {
        JsonKinds<AttackType> k("AttackType");
        k.Add<ExplosionAttackType>("ExplosionAttackType");
        k.Add<CapturingAttackType>("CapturingAttackType");
        k.Add<ConeAttackType>("ConeAttackType");
        k.Add<MeleeAttackType>("MeleeAttackType");
        k.Add<ProjectileAttackType>("ProjectileAttackType");
        k.Add<SquareAttackType>("SquareAttackType");
        k.Add<ProjectileBombAttackType>("ProjectileBombAttackType");
        return k;
    }();
    return kinds.Read(value);
}

void ExplosionAttackType::ReadJson(JsonObject& json)
{
    json.Field("AttackDelay", AttackDelay);
    json.Field("DieAfterExplosion", DieAfterExplosion);
    json.Field("ExplosionParticles", ExplosionParticles);
}

void CapturingAttackType::ReadJson(JsonObject&) {}

void ConeAttackType::ReadJson(JsonObject& json)
{
    json.Field("Width1", Width1);
    json.Field("Width2", Width2);
    json.Field("Length", Length);
    json.Field("Lifetime", Lifetime);
    json.Field("TickDuration", TickDuration);
}

void MeleeAttackType::ReadJson(JsonObject&) {}

void ProjectileAttackType::ReadJson(JsonObject& json)
{
    json.Field("ProjectileId", ProjectileId);
    json.Field("Count", Count);
    json.Field("SpreadRadius", SpreadRadius);
    json.Field("HasGuaranteedAngle", HasGuaranteedAngle);
    json.Field("GuaranteedSpreadRadius", GuaranteedSpreadRadius);
}

void SquareAttackType::ReadJson(JsonObject&) {}

void ProjectileBombAttackType::ReadJson(JsonObject& json)
{
    ProjectileAttackType::ReadJson(json);
    json.Field("ExplosionId", ExplosionId);
    json.Field("DamageRadius", DamageRadius);
}

} // namespace Orv::Core
