/*
 * Builds the shared kind registry once, on first use, from the tag-ordered list.
 */
#include "core/config/AttackType.h"

namespace Orv::Core {

const RecordKinds<AttackType>& AttackType::Kinds()
{
    static const auto kinds = RecordKinds<AttackType>::Tagged(TableKinds<AttackType>::List{}, "AttackType");
    return kinds;
}

} // namespace Orv::Core
