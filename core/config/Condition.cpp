#include "core/config/Condition.h"

namespace Orv::Core::Conditions {

const RecordKinds<Condition>& Condition::Kinds()
{
    static const RecordKinds<Condition> kinds = [] {
        RecordKinds<Condition> k("Condition");
        k.Add<HaveItemCondition>("HaveItemCondition", 0);
        k.Add<BuildingLevel>("BuildingLevel", 1);
        k.Add<BuildingLevelEquals>("BuildingLevelEquals", 2);
        k.Add<CanPayCondition>("CanPayCondition", 3);
        k.Add<BubbleLevelCondition>("BubbleLevelCondition", 4);
        k.Add<BubbleLevelRangeCondition>("BubbleLevelRangeCondition", 5);
        k.Add<PlayerMinLevelCondition>("PlayerMinLevelCondition", 6);
        k.Add<AllWavesCompletedCondition>("AllWavesCompletedCondition", 7);
        k.Add<WaveCondition>("WaveCondition");
        return k;
    }();
    return kinds;
}

} // namespace Orv::Core::Conditions
