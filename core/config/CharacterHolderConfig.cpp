#include "core/config/CharacterHolderConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

void CharacterLevel::ReadJson(JsonObject& json)
{
    json.Field("_level", _level);
    json.Field("_expForLevel", _expForLevel);
    json.Field("_health", _health);
    json.Field("_movementSpeed", _movementSpeed);
    json.Field("_criticalChance", _criticalChance);
    json.Field("_critDamage", _critDamage);
    json.Field("_damage", _damage);
    json.Field("_maxDistance", _maxDistance);
    json.Field("_abilitiesDamageMultiplier", _abilitiesDamageMultiplier);
    json.Field("_reward", _reward);
}

void CharacterConfig::ReadJson(JsonObject& json)
{
    json.Field("Id", Id);
    json.Field("Icon", Icon);
    json.Field("CharacterTemplate", CharacterTemplate);
    json.Field("AllowedTargetTypes", AllowedTargetTypes);
    json.Field("TimeToTargetRaycastCheck", TimeToTargetRaycastCheck);
    json.Field("MaxTimeBetweenAttacks", MaxTimeBetweenAttacks);
    json.Field("BasicCombo", BasicCombo);
    json.Field("LeftShotFeedback", LeftShotFeedback);
    json.Field("RightShotFeedback", RightShotFeedback);
    json.Field("LeftBuffedShotFeedback", LeftBuffedShotFeedback);
    json.Field("RightBuffedShotFeedback", RightBuffedShotFeedback);
    json.Field("_abilities", _abilities);
    json.Field("CritForLevelContant", CritForLevelContant);
    json.Field("_levels", _levels);
}

const CharacterLevel* CharacterConfig::GetLevel(int level) const
{
    if (const auto* row = FindFirst(_levels, [level](const CharacterLevel& l) { return l.Level() == level; })) {
        return row;
    }
    return _levels.empty() ? nullptr : &_levels.back();
}

const CharacterLevel* CharacterConfig::GetLevelDataByExp(int experience) const
{
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        if (_levels[i].ExpForLevel() >= experience) {
            return i == 0 ? &_levels[0] : &_levels[i - 1];
        }
    }
    return _levels.empty() ? nullptr : &_levels.back();
}

std::shared_ptr<CharacterConfig> CharacterHolderConfig::GetData(std::string_view id) const
{
    return FindFirst(_datas, [id](const CharacterConfig& c) { return c.Id == id; });
}

} // namespace Orv::Core
