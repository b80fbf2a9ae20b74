/*
 * Reads a condition from JSON through a table that maps kind names to classes. The names equal
 * what each class returns from KindName(), so the two change together.
 */
#include "core/config/Condition.h"

namespace Orv::Core::Conditions {

std::shared_ptr<Condition> Condition::FromJson(const JsonValue& value)
{
    // Built once, on the first call, and shared by later ones.
    static const JsonKinds<Condition> kinds = [] {
        JsonKinds<Condition> k("Condition");
        k.Add<HaveItemCondition>("HaveItemCondition");
        k.Add<BuildingLevel>("BuildingLevel");
        k.Add<BuildingLevelEquals>("BuildingLevelEquals");
        k.Add<CanPayCondition>("CanPayCondition");
        k.Add<BubbleLevelCondition>("BubbleLevelCondition");
        k.Add<BubbleLevelRangeCondition>("BubbleLevelRangeCondition");
        k.Add<PlayerMinLevelCondition>("PlayerMinLevelCondition");
        k.Add<AllWavesCompletedCondition>("AllWavesCompletedCondition");
        k.Add<WaveCondition>("WaveCondition");
        return k;
    }();
    return kinds.Read(value);
}

} // namespace Orv::Core::Conditions
