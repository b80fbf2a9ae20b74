/*
 * Holds the hero configuration: a holder with shared settings and a list of heroes, each with its
 * own level table. The field lists drive the reading, so a new member must be added to its list or
 * its key in the content is rejected as unknown. A member that the JSON lacks keeps the default
 * written here.
 */
#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/EntityKindMarker.h"
#include "core/config/RecordFields.h"
#include "core/config/ResourceAmount.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

struct ComboAttack {
    std::string AnimationName;
    ORV_FIELDS(AnimationName)
};

// One row of a hero's level table.
class CharacterLevel {
public:
    std::int32_t Level() const { return _level; }
    std::int32_t ExpForLevel() const { return _expForLevel; }
    std::int32_t Health() const { return _health; }
    float Speed() const { return _movementSpeed; }
    float CritChance() const { return _criticalChance; }
    float CritDamage() const { return _critDamage; }
    std::int32_t Damage() const { return _damage; }
    float ShotMaxDistance() const { return _maxDistance; }
    float AbilitiesDamageMultiplier() const { return _abilitiesDamageMultiplier; }
    // Absent and empty differ: a missing or null value in JSON leaves no list, while an empty
    // array gives a list with no entries.
    const std::optional<std::vector<ResourceAmount>>& Reward() const { return _reward; }

    ORV_FIELDS(_level, _expForLevel, _health, _movementSpeed, _criticalChance, _critDamage, _damage, _maxDistance,
               _abilitiesDamageMultiplier, _reward)

private:
    // A row that gives only its level still has 100 health, 2.5 speed and a threshold of 0.
    std::int32_t _level = 0;
    std::int32_t _expForLevel = 0;
    std::int32_t _health = 100;
    float _movementSpeed = 2.5F;
    float _criticalChance = 1.0F;
    float _critDamage = 0.0F;
    std::int32_t _damage = 0;
    float _maxDistance = 0.0F;
    float _abilitiesDamageMultiplier = 1.0F;
    std::optional<std::vector<ResourceAmount>> _reward;
};

struct CharacterConfig {
    std::string Id;
    std::string Icon;
    std::string CharacterTemplate;
    std::vector<std::shared_ptr<EntityKindMarker>> AllowedTargetTypes;
    float TimeToTargetRaycastCheck = 0.2F;
    float MaxTimeBetweenAttacks = 0.3F;
    std::vector<ComboAttack> BasicCombo;
    std::string LeftShotFeedback;
    std::string RightShotFeedback;
    std::string LeftBuffedShotFeedback;
    std::string RightBuffedShotFeedback;
    std::vector<std::string> _abilities;
    float CritForLevelContant = 0.0F;
    // GetLevel and GetLevelDataByExp both fall back to the last row, so the highest level belongs
    // at the end. The pointers they return for it point into this vector and must not be kept
    // across a change to it.
    std::vector<CharacterLevel> _levels;

    const std::vector<std::string>& Abilities() const { return _abilities; }
    const std::vector<CharacterLevel>& Levels() const { return _levels; }
    // The row of that level, or else the last row (null only for an empty table).
    [[nodiscard]] const CharacterLevel* GetLevel(int level) const;
    // The row whose threshold the experience has passed: a threshold reached exactly still counts below.
    [[nodiscard]] const CharacterLevel* GetLevelDataByExp(int experience) const;

    ORV_FIELDS(Id, Icon, CharacterTemplate, AllowedTargetTypes, TimeToTargetRaycastCheck, MaxTimeBetweenAttacks,
               BasicCombo, LeftShotFeedback, RightShotFeedback, LeftBuffedShotFeedback, RightBuffedShotFeedback,
               _abilities, CritForLevelContant, _levels)
};

struct CharacterHolderConfig {
    float _rotationSpeed = 785.0F;
    std::string _resourceForLevel;
    // An entry in JSON can be an inline object or a string with the address of another asset.
    // Within one load, entries naming the same address share one record, so a change through one
    // pointer shows in the other.
    std::vector<std::shared_ptr<CharacterConfig>> _datas;

    float RotationSpeed() const { return _rotationSpeed; }
    const std::string& ResourceForLevels() const { return _resourceForLevel; }
    const std::vector<std::shared_ptr<CharacterConfig>>& Datas() const { return _datas; }
    [[nodiscard]] std::shared_ptr<CharacterConfig> GetData(std::string_view id) const;

    ORV_FIELDS(_rotationSpeed, _resourceForLevel, _datas)
};

} // namespace Orv::Core
