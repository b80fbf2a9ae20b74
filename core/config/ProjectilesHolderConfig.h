#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/ConfigTypes.h"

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
    float MaxProjectileDistance = 100.0F;
    Curve PathCurve;
    std::string ProjectileLayer;
    LayerMask TargetMask = 0;

    void ReadJson(JsonObject& json)
    {
        json.Field("Id", Id);
        json.Field("ProjectileTemplate", ProjectileTemplate);
        json.Field("Speed", Speed);
        json.Field("HasMaxDistance", HasMaxDistance);
        json.Field("MaxProjectileDistance", MaxProjectileDistance);
        json.Field("PathCurve", PathCurve);
        json.Field("ProjectileLayer", ProjectileLayer);
        json.Field("TargetMask", TargetMask);
    }
};

struct ProjectilesHolderConfig {
    float DisposeDelay = 1.5F;
    std::vector<ProjectileData> _datas;

    const std::vector<ProjectileData>& Datas() const { return _datas; }
    // A new list on every call.
    std::vector<std::string> TemplateNames() const;
    const ProjectileData* GetData(std::string_view id) const;

    void ReadJson(JsonObject& json)
    {
        json.Field("DisposeDelay", DisposeDelay);
        json.Field("_datas", _datas);
    }
};

struct ExplosionData {
    std::string Id;
    std::string ExplosionTemplate;
    float DamageDelay = 0.0F;
    float Lifetime = 0.0F;

    void ReadJson(JsonObject& json)
    {
        json.Field("Id", Id);
        json.Field("ExplosionTemplate", ExplosionTemplate);
        json.Field("DamageDelay", DamageDelay);
        json.Field("Lifetime", Lifetime);
    }
};

struct ExplosionsHolderConfig {
    std::string ExplosionSound;
    float YPosition = 0.1F;
    std::vector<ExplosionData> _datas;

    const std::vector<ExplosionData>& Datas() const { return _datas; }
    std::vector<std::string> TemplateNames() const;
    const ExplosionData* GetData(std::string_view id) const;

    void ReadJson(JsonObject& json)
    {
        json.Field("ExplosionSound", ExplosionSound);
        json.Field("YPosition", YPosition);
        json.Field("_datas", _datas);
    }
};

// Lose delay, line-of-sight and shot masks, the hero's blend speed.
struct CommonConfig {
    float LoseDelay = 2.0F;
    LayerMask EnvironmentMask = 0;
    LayerMask ShootMask = 0;
    float PlayerBlendAnimationLerpSpeed = 10.0F;

    void ReadJson(JsonObject& json)
    {
        json.Field("LoseDelay", LoseDelay);
        json.Field("EnvironmentMask", EnvironmentMask);
        json.Field("ShootMask", ShootMask);
        json.Field("PlayerBlendAnimationLerpSpeed", PlayerBlendAnimationLerpSpeed);
    }
};

} // namespace Orv::Core
