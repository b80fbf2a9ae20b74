/*
 * Holds the settings common to enemies and a list of per-kind settings. GetEnemy searches that
 * list by the id inside each entry's Data, and the caller receives the shared entry itself, so a
 * change made through it is seen by every other holder.
 */
#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/EntityKindMarker.h"
#include "core/config/RecordFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

struct EnemiesSettings {
    std::int32_t AgroLimit = 7;
    std::string PhysicsLayer;
    std::vector<std::string> OutpostsOnReturnBuffs;
    float OutpostSpawnDelay = 0.0F;

    ORV_FIELDS(AgroLimit, PhysicsLayer, OutpostsOnReturnBuffs, OutpostSpawnDelay)
};

// The authored settings of one enemy kind; its numbers per level are in the enemy level table.
struct EnemyTypeData {
    // The key GetEnemy compares; when two entries share an id, the first in the list wins.
    std::string Id;
    std::string EnemyTemplate;
    // Null until set, so test it through IsKind, which accepts a null marker.
    std::shared_ptr<EntityKindMarker> EnemyType;
    float DisposeDelay = 0.0F;
    std::string DeathAnimationName;
    float TimeToTargetRaycastCheck = 0.2F;
    float DistanceToTargetCheck = 0.0F;
    float AllowableDistanceFromPath = 0.0F;
    float TimeToReachPath = 0.0F;
    bool UseAgroLimit = false;
    float CritForLevelContant = 0.0F;
    float AttackRotationSpeed = 0.4F;
    float AttackMinRotationAngle = 10.0F;
    std::string AttackAnimationName;
    std::string HitEffect;
    std::string HitSoundId;

    ORV_FIELDS(Id, EnemyTemplate, EnemyType, DisposeDelay, DeathAnimationName, TimeToTargetRaycastCheck,
               DistanceToTargetCheck, AllowableDistanceFromPath, TimeToReachPath, UseAgroLimit, CritForLevelContant,
               AttackRotationSpeed, AttackMinRotationAngle, AttackAnimationName, HitEffect, HitSoundId)
};

struct EnemyTypeConfig {
    EnemyTypeData Data;
    ORV_FIELDS(Data)
};

struct EnemiesConfig {
    // The type is written with its namespace because the member has the same name and hides it
    // inside this struct.
    Orv::Core::EnemiesSettings EnemiesSettings;
    // Entries may be null; GetEnemy skips them, but code that walks EnemiesTypeConfigs must check
    // for itself.
    std::vector<std::shared_ptr<EnemyTypeConfig>> _enemiesViewConfigs;

    const std::vector<std::shared_ptr<EnemyTypeConfig>>& EnemiesTypeConfigs() const { return _enemiesViewConfigs; }
    // Null when no entry has that id.
    [[nodiscard]] std::shared_ptr<EnemyTypeConfig> GetEnemy(std::string_view id) const;

    ORV_FIELDS(EnemiesSettings, _enemiesViewConfigs)
};

} // namespace Orv::Core
