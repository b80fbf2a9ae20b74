/*
 * Reads an attack record from JSON by looking up its class in a registry of kind names.
 */
#include "core/config/AttackType.h"

namespace Orv::Core {

std::shared_ptr<AttackType> AttackType::FromJson(const JsonValue& value)
{
    // Built once, on the first call. Each name repeats the class's KindName, so renaming a kind
    // means changing both.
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

} // namespace Orv::Core
