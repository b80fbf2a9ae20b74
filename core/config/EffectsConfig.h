/*
 * Holds the configuration of visual effects and of resource drops. Effects are found by
 * EffectType, with the None entry as the shared fallback; drop piles are found by amount. The
 * lookups return what the stored rows hold and apply no limits themselves, so the amounts and
 * ranges are left to the callers.
 */
#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/ConfigTypes.h"
#include "core/config/RecordFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// The values are explicit and skip 2 and 7, so a new entry should take an unused number instead of
// shifting the others. ParseEnum matches the names as text, so renaming an entry there changes
// which configuration is accepted.
enum class EffectType {
    None = 0,
    PlayerLevelUp = 1,
    OnPlayerDamaged = 3,
    OnPlayerHealed = 4,
    OnOutpostEnemyHealing = 5,
    OutpostSpawn = 6,
    TurretHit = 8,
    LaserHit = 9,
    TeslaHit = 10,
    BasicHit = 11,
    OnNexusDamaged = 12,
    TowerUpgrade = 13,
    TowerRemove = 14,
    BunkerSpawn = 15,
    MassiveHit = 16,
    NexusUpgrade = 17,
    Ricochet_MobHit = 18,
    Ricochet_MobShot = 19,
    Bloodlust_Healing = 20,
    PiercingShotTrail = 21,
    PiercingShotHit = 22,
};

bool ParseEnum(std::string_view name, EffectType& out);

// An entry of type None serves as the fallback for types that have no entry or no address.
struct EffectData {
    EffectType Type = EffectType::None;
    // Null: no address authored.
    std::optional<std::string> Effect;
    // Starts at 10, unlike the table-wide default of 5; GetEffect reads neither.
    std::int32_t MaxAmount = 10;

    ORV_FIELDS(Type, Effect, MaxAmount)
};

struct EffectsConfig {
    std::int32_t _defaultMaxAmount = 5;
    // Types may repeat, but GetEffect uses the first entry of each.
    std::vector<EffectData> _effects;

    std::int32_t DefaultMaxAmount() const { return _defaultMaxAmount; }
    const std::vector<EffectData>& Effects() const { return _effects; }
    // The first entry of that type when it has an address, else the None entry's address (empty if none).
    [[nodiscard]] std::optional<std::string> GetEffect(EffectType type) const;

    ORV_FIELDS(_defaultMaxAmount, _effects)
};

// MaxAmount is an inclusive upper bound, so a row of 10 still covers an amount of 10. Divider
// plays no part in choosing the row.
struct PileData {
    std::int32_t MaxAmount = 0;
    std::int32_t Divider = 0;

    ORV_FIELDS(MaxAmount, Divider)
};

// Drop piles and the hero's magnet.
class ResourceDropConfig {
public:
    float MagnetRange() const { return _magnetRange; }
    const Curve& MagnetGravityCurve() const { return _magnetGravityCurve; }
    float MagnetAllRange() const { return _magnetAllRange; }
    const Curve& MagnetAllGravityCurve() const { return _magnetAllGravityCurve; }
    float MagnetAllDuration() const { return _magnetAllDuration; }
    const std::string& ResourceDropAudioKey() const { return _resourceDropAudioKey; }
    float ReadyToCollectDelay() const { return _readyToCollectDelay; }
    // The first row covering the amount, else the last row (null only without rows).
    [[nodiscard]] const PileData* GetPileData(int amount) const;
    const std::vector<PileData>& ResourcePiles() const { return _resourcePiles; }

    ORV_FIELDS(_magnetRange, _magnetGravityCurve, _magnetAllRange, _magnetAllGravityCurve, _magnetAllDuration,
               _resourceDropAudioKey, _readyToCollectDelay, _resourcePiles)

private:
    float _magnetRange = 0.0F;
    Curve _magnetGravityCurve;
    float _magnetAllRange = 0.0F;
    Curve _magnetAllGravityCurve;
    float _magnetAllDuration = 5.0F;
    std::string _resourceDropAudioKey = "resource_drop";
    float _readyToCollectDelay = 0.0F;
    // Kept in ascending MaxAmount order, since the lookup stops at the first row that is large
    // enough.
    std::vector<PileData> _resourcePiles;
};

} // namespace Orv::Core
