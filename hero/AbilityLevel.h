#pragma once

#include "core/config/Condition.h"
#include "core/config/ConfigTypes.h"
#include "core/config/EffectsConfig.h"
#include "core/config/Price.h"
#include "core/config/RecordFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Hero {

// One level of an ability as configured: what reaching it asks and costs, and the charges it gives. Level 0
// means locked and normally has no record. The kinds below add what their ability does at that level.
class AbilityLevel {
public:
    std::int32_t Level() const { return _level; }
    const Core::Price& Price() const { return _price; }
    std::int32_t Charges() const { return _charges; }
    float ReloadTime() const { return _reloadTime; }

    // A new list: the tutorial's conditions while a blocking tutorial runs and the record overrides them,
    // else the normal ones, followed by one new condition that the price can be paid. The configured lists
    // are never changed.
    std::vector<std::shared_ptr<Core::Conditions::Condition>> GetConditions(bool tutorial) const;

    ORV_FIELDS(_level, _conditions, _overrideForTutorial, _tutorialConditions, _price, _charges, _reloadTime)

    std::int32_t _level = 0;
    std::vector<std::shared_ptr<Core::Conditions::Condition>> _conditions;
    bool _overrideForTutorial = false;
    std::vector<std::shared_ptr<Core::Conditions::Condition>> _tutorialConditions;
    Core::Price _price;
    std::int32_t _charges = 1;
    float _reloadTime = 0.0f;
};

class BurstingFlareLevel : public AbilityLevel {
public:
    float Distance = 0.0f;
    float Width = 0.0f;
    // Damage per hit number.
    std::vector<std::int32_t> Damages = {0, 0, 0};

    // The damage of that hit, or of the last configured hit past the list's end (0 for an empty list).
    std::int32_t GetDamageForAttack(int attackNumber) const;

    ORV_KIND_FIELDS(AbilityLevel, Distance, Width, Damages)
};

class CruelTrackerLevel : public AbilityLevel {
public:
    // Buff ids cast on the hero.
    std::vector<std::string> BuffsToTargets;
    ORV_KIND_FIELDS(AbilityLevel, BuffsToTargets)
};

class DexterousShotLevel : public AbilityLevel {
public:
    float Distance = 0.0f;
    float DamageRadius = 0.0f;
    float Damage = 0.0f;
    std::vector<std::string> BuffsToTargets;
    std::vector<std::string> BuffsToAttacker;
    ORV_KIND_FIELDS(AbilityLevel, Distance, DamageRadius, Damage, BuffsToTargets, BuffsToAttacker)
};

class EmptyAbilityLevel : public AbilityLevel {
public:
    float Distance() const { return _maxDistance; }
    float _maxDistance = 0.0f;
    ORV_KIND_FIELDS(AbilityLevel, _maxDistance)
};

class SpiralTrackerLevel : public AbilityLevel {
public:
    float Distance = 0.0f;
    float Lifetime = 0.0f;
    float DamageRadius = 0.0f;
    float DamagePeriod = 0.0f;
    float Damage = 0.0f;
    std::vector<std::string> BuffsToTargets;
    ORV_KIND_FIELDS(AbilityLevel, Distance, Lifetime, DamageRadius, DamagePeriod, Damage, BuffsToTargets)
};

} // namespace Orv::Hero
