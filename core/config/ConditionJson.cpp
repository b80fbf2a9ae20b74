#include "core/config/Condition.h"

namespace Orv::Core::Conditions {

std::shared_ptr<Condition> Condition::FromJson(const JsonValue& value)
{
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

void HaveItemCondition::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("ItemId", ItemId);
}

void BuildingLevel::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("Id", Id);
    json.Field("MinLevel", MinLevel);
}

void BuildingLevelEquals::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("Id", Id);
    json.Field("MinLevel", MinLevel);
}

void CanPayCondition::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("Price", Price);
}

void BubbleLevelCondition::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("Level", Level);
}

void BubbleLevelRangeCondition::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("LevelFromInclusive", LevelFromInclusive);
    json.Field("LevelToInclusive", LevelToInclusive);
}

void PlayerMinLevelCondition::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("Level", Level);
}

void AllWavesCompletedCondition::ReadJson(JsonObject& json) { json.Field("ShowCondition", ShowCondition); }

void WaveCondition::ReadJson(JsonObject& json)
{
    json.Field("ShowCondition", ShowCondition);
    json.Field("WavePassed", WavePassed);
}

} // namespace Orv::Core::Conditions
