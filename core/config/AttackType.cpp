#include "core/config/AttackType.h"

namespace Orv::Core {

const RecordKinds<AttackType>& AttackType::Kinds()
{
    static const RecordKinds<AttackType> kinds = [] {
        RecordKinds<AttackType> k("AttackType");
        k.Add<ExplosionAttackType>("ExplosionAttackType", 0);
        k.Add<CapturingAttackType>("CapturingAttackType", 1);
        k.Add<ConeAttackType>("ConeAttackType", 2);
        k.Add<MeleeAttackType>("MeleeAttackType", 3);
        k.Add<ProjectileAttackType>("ProjectileAttackType", 4);
        k.Add<SquareAttackType>("SquareAttackType", 5);
        k.Add<ProjectileBombAttackType>("ProjectileBombAttackType", 6);
        return k;
    }();
    return kinds;
}

} // namespace Orv::Core
