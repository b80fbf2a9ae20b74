#include "core/config/TowerConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

void TowerTypeConfig::ReadJson(JsonObject& json)
{
    json.Field("Type", Type);
    json.Field("AttackType", AttackType);
    json.Field("AllowedTargetTypes", AllowedTargetTypes);
    json.Field("CanLookAtTarget", CanLookAtTarget);
    json.Field("TimeToTargetRaycastCheck", TimeToTargetRaycastCheck);
    json.Field("UseAttackDelay", UseAttackDelay);
    json.Field("AnimatonAttackDelay", AnimatonAttackDelay);
    json.Field("TargetsLimit", TargetsLimit);
    json.Field("HasEnemyImpact", HasEnemyImpact);
    json.Field("HasSpawnDelay", HasSpawnDelay);
    json.Field("VfxDelay", VfxDelay);
    json.Field("EffectType", EffectType);
    json.Field("Offset", Offset);
}

std::shared_ptr<TowerTypeConfig> TowerHolderConfig::GetTowerTypeData(std::string_view type) const
{
    return FindFirst(TowerDatas, [type](const TowerTypeConfig& t) { return IsKind(t.Type, type); });
}

void TowerLevelData::ReadJson(JsonObject& json)
{
    json.Field("Level", Level);
    json.Field("FireDelay", FireDelay);
    json.Field("Damage", Damage);
    json.Field("DestroyPrice", DestroyPrice);
    json.Field("DistanceToTargetCheck", DistanceToTargetCheck);
    json.Field("RotationSpeed", RotationSpeed);
    json.Field("AngleToShoot", AngleToShoot);
    json.Field("Buffs", Buffs);
}

const TowerLevelData* TowerTypeLevelData::GetLevel(int level) const
{
    return FindFirst(Levels, [level](const TowerLevelData& l) { return l.Level == level; });
}

const TowerTypeLevelData* TowerLevelsConfig::GetTowerData(std::string_view type) const
{
    return FindFirst(Levels, [type](const TowerTypeLevelData& t) { return IsKind(t.Type, type); });
}

const NexusLevelData* NexusLevelsConfig::GetLevel(int level) const
{
    return FindFirst(Levels, [level](const NexusLevelData& l) { return l.Level == level; });
}

} // namespace Orv::Core
