#include "core/config/EnemiesConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

void EnemyTypeData::ReadJson(JsonObject& json)
{
    json.Field("Id", Id);
    json.Field("EnemyTemplate", EnemyTemplate);
    json.Field("EnemyType", EnemyType);
    json.Field("DisposeDelay", DisposeDelay);
    json.Field("DeathAnimationName", DeathAnimationName);
    json.Field("TimeToTargetRaycastCheck", TimeToTargetRaycastCheck);
    json.Field("DistanceToTargetCheck", DistanceToTargetCheck);
    json.Field("AllowableDistanceFromPath", AllowableDistanceFromPath);
    json.Field("TimeToReachPath", TimeToReachPath);
    json.Field("UseAgroLimit", UseAgroLimit);
    json.Field("CritForLevelContant", CritForLevelContant);
    json.Field("AttackRotationSpeed", AttackRotationSpeed);
    json.Field("AttackMinRotationAngle", AttackMinRotationAngle);
    json.Field("AttackAnimationName", AttackAnimationName);
    json.Field("HitEffect", HitEffect);
    json.Field("HitSoundId", HitSoundId);
}

std::shared_ptr<EnemyTypeConfig> EnemiesConfig::GetEnemy(std::string_view id) const
{
    return FindFirst(_enemiesViewConfigs, [id](const EnemyTypeConfig& c) { return c.Data.Id == id; });
}

} // namespace Orv::Core
