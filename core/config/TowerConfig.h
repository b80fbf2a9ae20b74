/*
 * Holds tuning values for towers and for the nexus, split into settings shared by the whole game
 * and settings that vary by level. Towers are looked up by type name and, for level values, then
 * by level number; the nexus needs the level number alone. Parts held through shared pointers
 * start out null, while plain numbers and flags start with a default. Each struct repeats its
 * fields in ORV_FIELDS, so that list has to be kept in step with the declarations.
 */
#pragma once

#include "core/config/AttackType.h"
#include "core/config/ConfigJson.h"
#include "core/config/EffectsConfig.h"
#include "core/config/EntityKindMarker.h"
#include "core/config/Price.h"
#include "core/config/RecordFields.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// One tower kind (global).
struct TowerTypeConfig {
    std::shared_ptr<EntityKindMarker> Type;
    std::shared_ptr<Orv::Core::AttackType> AttackType;
    std::vector<std::shared_ptr<EntityKindMarker>> AllowedTargetTypes;
    bool CanLookAtTarget = false;
    float TimeToTargetRaycastCheck = 0.2F;
    bool UseAttackDelay = false;
    float AnimatonAttackDelay = 0.25F;
    std::int32_t TargetsLimit = 1;
    bool HasEnemyImpact = false;
    bool HasSpawnDelay = true;
    float VfxDelay = 0.3F;
    // The type is written in full because the member takes the same name and would hide it inside
    // the struct; AttackType above does the same.
    Orv::Core::EffectType EffectType = Orv::Core::EffectType::None;
    glm::vec3 Offset{0.0F, 0.0F, 0.0F};

    ORV_FIELDS(Type, AttackType, AllowedTargetTypes, CanLookAtTarget, TimeToTargetRaycastCheck, UseAttackDelay,
               AnimatonAttackDelay, TargetsLimit, HasEnemyImpact, HasSpawnDelay, VfxDelay, EffectType, Offset)
};

// Kinds are shared, so a result of GetTowerTypeData keeps its entry alive by itself, unlike the
// raw pointers handed out by the level lookups below.
struct TowerHolderConfig {
    std::vector<std::shared_ptr<TowerTypeConfig>> TowerDatas;

    [[nodiscard]] std::shared_ptr<TowerTypeConfig> GetTowerTypeData(std::string_view type) const;
    ORV_FIELDS(TowerDatas)
};

struct TowerLevelData {
    std::int32_t Level = 0;
    float FireDelay = 0.75F;
    std::int32_t Damage = 10;
    std::shared_ptr<Orv::Core::Price> DestroyPrice;
    float DistanceToTargetCheck = 10.0F;
    float RotationSpeed = 80.0F;
    float AngleToShoot = 10.0F;
    std::vector<std::string> Buffs;

    std::string LevelInfo() const { return std::to_string(Level); }
    ORV_FIELDS(Level, FireDelay, Damage, DestroyPrice, DistanceToTargetCheck, RotationSpeed, AngleToShoot, Buffs)
};

struct TowerTypeLevelData {
    std::shared_ptr<EntityKindMarker> Type;
    std::vector<TowerLevelData> Levels;

    // The marker starts out null; such an entry gets an empty label.
    std::string DisplayName() const { return Type ? Type->TypeName : std::string(); }
    // Levels live by value in the vector, so a pointer to one goes stale when the vector
    // reallocates or is destroyed.
    [[nodiscard]] const TowerLevelData* GetLevel(int level) const;
    ORV_FIELDS(Type, Levels)
};

// Tower levels (per level).
struct TowerLevelsConfig {
    std::vector<TowerTypeLevelData> Levels;

    [[nodiscard]] const TowerTypeLevelData* GetTowerData(std::string_view type) const;
    ORV_FIELDS(Levels)
};

// Nexus timings (global).
struct NexusConfig {
    float EnemyCollapseRadius = 0.0F;
    float PlayerTeleportationDuration = 0.0F;
    float PlayerTeleportationDelay = 0.0F;
    float NexusAnimationDuration = 5.0F;

    ORV_FIELDS(EnemyCollapseRadius, PlayerTeleportationDuration, PlayerTeleportationDelay, NexusAnimationDuration)
};

struct NexusLevelData {
    std::int32_t Level = 0;
    float Health = 0.0F;
    float HealingRadius = 0.0F;
    float HealingPercentPerStep = 0.1F;
    float HealingStepDuration = 1.0F;

    ORV_FIELDS(Level, Health, HealingRadius, HealingPercentPerStep, HealingStepDuration)
};

// Nexus levels (per level).
struct NexusLevelsConfig {
    std::vector<NexusLevelData> Levels;

    [[nodiscard]] const NexusLevelData* GetLevel(int level) const;
    ORV_FIELDS(Levels)
};

} // namespace Orv::Core
