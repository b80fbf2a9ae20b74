#include "core/config/Condition.h"

namespace Orv::Core::Conditions {

const RecordKinds<Condition>& Condition::Kinds()
{
    static const auto kinds = [] {
        auto tagged = RecordKinds<Condition>::Tagged(TableKinds<Condition>::List{}, "Condition");
        // Configuration only: the tables have no tag for it.
        tagged.Add<WaveCondition>("WaveCondition");
        return tagged;
    }();
    return kinds;
}

} // namespace Orv::Core::Conditions
