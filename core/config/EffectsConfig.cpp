/*
 * Turns effect names into enum values and answers lookups on the effect and drop-pile tables. Both
 * lookups scan in stored order and fall back to a general row, so the order of the rows is part of
 * the configuration's meaning.
 */
#include "core/config/EffectsConfig.h"

#include <array>
#include <utility>

namespace Orv::Core {

// The match is exact and case-sensitive; on an unknown name it returns false and leaves out
// untouched.
bool ParseEnum(std::string_view name, EffectType& out)
{
    // A new EffectType value needs a row here, and the array size must grow with it, or its name
    // will not parse.
    static constexpr std::array<std::pair<std::string_view, EffectType>, 21> names{{
        {"None", EffectType::None},
        {"PlayerLevelUp", EffectType::PlayerLevelUp},
        {"OnPlayerDamaged", EffectType::OnPlayerDamaged},
        {"OnPlayerHealed", EffectType::OnPlayerHealed},
        {"OnOutpostEnemyHealing", EffectType::OnOutpostEnemyHealing},
        {"OutpostSpawn", EffectType::OutpostSpawn},
        {"TurretHit", EffectType::TurretHit},
        {"LaserHit", EffectType::LaserHit},
        {"TeslaHit", EffectType::TeslaHit},
        {"BasicHit", EffectType::BasicHit},
        {"OnNexusDamaged", EffectType::OnNexusDamaged},
        {"TowerUpgrade", EffectType::TowerUpgrade},
        {"TowerRemove", EffectType::TowerRemove},
        {"BunkerSpawn", EffectType::BunkerSpawn},
        {"MassiveHit", EffectType::MassiveHit},
        {"NexusUpgrade", EffectType::NexusUpgrade},
        {"Ricochet_MobHit", EffectType::Ricochet_MobHit},
        {"Ricochet_MobShot", EffectType::Ricochet_MobShot},
        {"Bloodlust_Healing", EffectType::Bloodlust_Healing},
        {"PiercingShotTrail", EffectType::PiercingShotTrail},
        {"PiercingShotHit", EffectType::PiercingShotHit},
    }};
    for (const auto& [text, value] : names) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    return false;
}

std::optional<std::string> EffectsConfig::GetEffect(EffectType type) const
{
    for (const auto& effect : _effects) {
        if (effect.Type == type) {
            if (effect.Effect) {
                return effect.Effect;
            }
            // Only the first entry of a type counts: a later duplicate with an address is not
            // tried.
            break;
        }
    }
    for (const auto& effect : _effects) {
        if (effect.Type == EffectType::None) {
            return effect.Effect;
        }
    }
    return std::nullopt;
}

const PileData* ResourceDropConfig::GetPileData(int amount) const
{
    for (const auto& pile : _resourcePiles) {
        // Rows must ascend by MaxAmount. With rows of 10 and 50, an amount of 10 takes the first,
        // 11 the second, and 80 falls through to the last.
        if (pile.MaxAmount >= amount) {
            return &pile;
        }
    }
    return _resourcePiles.empty() ? nullptr : &_resourcePiles.back();
}

} // namespace Orv::Core
