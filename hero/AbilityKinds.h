/*
 * Declares five ability types that hold configuration, each tied to its own level record through
 * the Ability template. What stays the same at each level is a field of the class here, and what
 * varies by level sits in the record. Each type overrides the same three hooks, which take the
 * level as an argument. The hooks are const and get the entity and world passed in, so state that
 * belongs to one hero's ability has to live in the world's components and not in these objects.
 * ORV_KIND_FIELDS names the base and the type's own fields, so keep that list in step with the
 * members.
 */
#pragma once

// The five ability kinds as configured ("$type" in the abilities configuration), each over its level record.

#include "hero/Ability.h"
#include "hero/AbilityLevel.h"

#include "core/config/ConfigTypes.h"
#include "core/config/EffectsConfig.h"

#include <string>
#include <vector>

namespace Orv::Hero {

// A strike box in front of the hero whose hits are the clip events named in _attackEventNames.
class BurstingFlareAbility : public Ability<BurstingFlareLevel> {
public:
    int _animationId = 0;
    std::string _animationName;
    // Starts with three entries, as many as the zeros in BurstingFlareLevel::Damages. The two
    // lists may differ in length, because GetDamageForAttack falls back to the last damage.
    std::vector<std::string> _attackEventNames = {"", "", ""};
    float _jumpPower = 0.0f;
    std::string _targetBuff;

    void SetupAimingView(Orv::Hero::AimingView& view, int level) const override;
    ORV_KIND_FIELDS(Ability<BurstingFlareLevel>, _animationId, _animationName, _attackEventNames, _jumpPower, _targetBuff)

protected:
    void AddAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, std::int32_t owner, int level) const override;
    // Gets no owner, unlike AddAbilityComponents, so an update that needs the hero has to find it
    // from the entity, as AbilityUse::TryGetOwner does.
    void UpdateAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, int level) const override;
};

// Buffs on the hero itself.
class CruelTrackerAbility : public Ability<CruelTrackerLevel> {
public:
    void SetupAimingView(Orv::Hero::AimingView& view, int level) const override;
    // Only the base is listed because the type has no fields of its own; the buffs come from
    // CruelTrackerLevel.
    ORV_KIND_FIELDS(Ability<CruelTrackerLevel>)

protected:
    void AddAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, std::int32_t owner, int level) const override;
    void UpdateAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, int level) const override;
};

// A dash with shots along its path.
class DexterousShotAbility : public Ability<DexterousShotLevel> {
public:
    int _animationId = 0;
    std::string _animationName;
    std::string _landingEventParam;
    std::string _startMovingEventParam;
    Core::LayerMask _collisionMask = 0;
    std::vector<std::string> _ignoreLayers;
    // One number for the whole ability; Distance, DamageRadius and Damage can differ by level in
    // DexterousShotLevel.
    std::int32_t _shotsAmount = 0;

    void SetupAimingView(Orv::Hero::AimingView& view, int level) const override;
    ORV_KIND_FIELDS(Ability<DexterousShotLevel>, _animationId, _animationName, _landingEventParam,
                    _startMovingEventParam, _collisionMask, _ignoreLayers, _shotsAmount)

protected:
    void AddAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, std::int32_t owner, int level) const override;
    void UpdateAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, int level) const override;
};

// Answers its use with an effect at the hero and nothing else.
class EmptyAbility : public Ability<EmptyAbilityLevel> {
public:
    Core::EffectType _effect = Core::EffectType::None;

    void SetupAimingView(Orv::Hero::AimingView& view, int level) const override;
    ORV_KIND_FIELDS(Ability<EmptyAbilityLevel>, _effect)

protected:
    void AddAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, std::int32_t owner, int level) const override;
    void UpdateAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, int level) const override;
};

// A launched tracker that damages along its way.
class SpiralTrackerAbility : public Ability<SpiralTrackerLevel> {
public:
    int _animationId = 0;
    std::string _animationName;
    std::string _animationEventParam;
    float _spawnTime = 0.0f;
    float _animationEndTime = 0.0f;
    // Shared by all levels, while Distance and Lifetime come from SpiralTrackerLevel, so a change
    // here touches each level at once.
    float _moveSpeed = 0.0f;
    Core::LayerMask _collisionMask = 0;
    std::string _trackerTemplate;

    void SetupAimingView(Orv::Hero::AimingView& view, int level) const override;
    ORV_KIND_FIELDS(Ability<SpiralTrackerLevel>, _animationId, _animationName, _animationEventParam, _spawnTime,
                    _animationEndTime, _moveSpeed, _collisionMask, _trackerTemplate)

protected:
    void AddAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, std::int32_t owner, int level) const override;
    void UpdateAbilityComponents(std::int32_t entity, Engine::Ecs::World* world, int level) const override;
};

} // namespace Orv::Hero
