#pragma once

// The components of the five ability kinds, on the ability entity; an empty instance of the same type also
// marks each timed-hit command of that kind. LevelData points at the configuration's record of the current
// level (shared, read-only), null while the level has none (level 0).

#include "hero/AbilityLevel.h"

#include "core/config/ConfigTypes.h"
#include "core/config/EffectsConfig.h"
#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Hero {

struct BurstingFlareAbilityComponent {
    int AnimationId = 0;
    std::vector<std::string> AttackEventNames;
    std::shared_ptr<const Engine::Anim::AnimationClip> Clip;
    const BurstingFlareLevel* LevelData = nullptr;
    float JumpPower = 0.0f;
};

struct CruelTrackerAbilityComponent {
    const CruelTrackerLevel* LevelData = nullptr;
};

struct DexterousShotAbilityComponent {
    int AnimationId = 0;
    std::shared_ptr<const Engine::Anim::AnimationClip> Clip;
    float MoveStartTime = 0.0f;
    float LandingTime = 0.0f;
    float AttacksAmount = 0.0f;
    const DexterousShotLevel* LevelData = nullptr;
    Core::LayerMask CollisionMask = 0;
    std::vector<std::string> IgnoreLayers;
};

struct EmptyAbilityComponent {
    float MaxDistance = 0.0f;
    Core::EffectType Effect = Core::EffectType::None;
};

struct SpiralTrackerAbilityComponent {
    int AnimationId = 0;
    float SpawnTime = 0.0f;
    float AnimationDuration = 0.0f;
    std::string Template;
    float MoveSpeed = 0.0f;
    Core::LayerMask CollisionMask = 0;
    const SpiralTrackerLevel* LevelData = nullptr;
};

} // namespace Orv::Hero
