#include "core/config/AttackType.h"

namespace Orv::Core {

const RecordKinds<AttackType>& AttackType::Kinds()
{
    static const auto kinds =
        RecordKinds<AttackType>::Tagged<ExplosionAttackType, CapturingAttackType, ConeAttackType, MeleeAttackType,
                                        ProjectileAttackType, SquareAttackType, ProjectileBombAttackType>("AttackType");
    return kinds;
}

} // namespace Orv::Core
