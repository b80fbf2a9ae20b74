/*
 * Defines the projectile and explosion catalogues and a small set of common settings. Each
 * catalogue is a plain list of records searched by id, with nothing here enforcing unique ids. The
 * initial values stand until a visitor of the field list writes over them.
 */
#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/ConfigTypes.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

struct ProjectileData {
    std::string Id;
    std::string ProjectileTemplate;
    float Speed = 0.0F;
    bool HasMaxDistance = false;
    // Starts at 100 while HasMaxDistance starts false, so the number alone does not show that a
    // limit is on.
    float MaxProjectileDistance = 100.0F;
    Curve PathCurve;
    std::string ProjectileLayer;
    // Starts with no bits set, so no layer is selected until one is stored.
    LayerMask TargetMask = 0;

    ORV_FIELDS(Id, ProjectileTemplate, Speed, HasMaxDistance, MaxProjectileDistance, PathCurve, ProjectileLayer,
               TargetMask)
};

struct ProjectilesHolderConfig {
    float DisposeDelay = 1.5F;
    std::vector<ProjectileData> _datas;

    // Refers to the stored list without copying it, unlike TemplateNames.
    const std::vector<ProjectileData>& Datas() const { return _datas; }
    // A new list on every call.
    std::vector<std::string> TemplateNames() const;
    // The pointer refers to a record in the list, so do not keep it across changes to _datas.
    [[nodiscard]] const ProjectileData* GetData(std::string_view id) const;

    ORV_FIELDS(DisposeDelay, _datas)
};

struct ExplosionData {
    std::string Id;
    std::string ExplosionTemplate;
    float DamageDelay = 0.0F;
    float Lifetime = 0.0F;

    ORV_FIELDS(Id, ExplosionTemplate, DamageDelay, Lifetime)
};

struct ExplosionsHolderConfig {
    std::string ExplosionSound;
    float YPosition = 0.1F;
    // Stored as "_datas", underscore included, since the field list uses the member's name.
    std::vector<ExplosionData> _datas;

    const std::vector<ExplosionData>& Datas() const { return _datas; }
    std::vector<std::string> TemplateNames() const;
    [[nodiscard]] const ExplosionData* GetData(std::string_view id) const;

    ORV_FIELDS(ExplosionSound, YPosition, _datas)
};

// Lose delay, line-of-sight and shot masks, the hero's blend speed.
struct CommonConfig {
    float LoseDelay = 2.0F;
    LayerMask EnvironmentMask = 0;
    LayerMask ShootMask = 0;
    float PlayerBlendAnimationLerpSpeed = 10.0F;

    ORV_FIELDS(LoseDelay, EnvironmentMask, ShootMask, PlayerBlendAnimationLerpSpeed)
};

} // namespace Orv::Core
